#!/usr/bin/env bash
# On a Wayland desktop the program runs on Qt's Wayland plugin. It can neither place its
# window there nor learn where it is, so it writes back the position it read: a later
# X11 session finds the window where it was.
# Usage: test_wayland_position.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"
e2e_start_weston headless

# The rest of the file comes back as well: the size, and line 6 naming a file there.
e2e_cp932 '(^^)'$'\r\n' >"$E2E_WORK/program/mine.dat"
printf '[Top],[Left]\r\n4500,9000\r\n[Display]\r\nSmall\r\n[UserDataFile]\r\nmine.dat\r\n' \
    >"$E2E_WORK/program/kaopita.ini"

e2e_spawn_wayland_app "$E2E_WORK/kaopita.log"
e2e_wait_wayland_window "$E2E_WORK/kaopita.log"
e2e_stop_app
e2e_expect_settings 4500 9000 Small mine.dat "the position read at the start is written back"

e2e_log "passed"
