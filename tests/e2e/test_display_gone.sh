#!/usr/bin/env bash
# When the X server goes away under the program, or its connection is killed, Qt ends
# the program with status 1 without closing the window; the settings are written on
# that way out too, with the position and the display size of that run.
# Usage: test_display_gone.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"
command -v xkill >/dev/null || e2e_fail "xkill is missing (scripts/test installs it)"

# Each run moves the window, chooses 大きく and then loses its display.
for way in xkill "Xvfb killed"; do
    rm -f "$E2E_WORK/program/kaopita.ini"
    e2e_start_app
    e2e_move_window 200 150
    e2e_choose_large_size
    if [[ "$way" == xkill ]]; then
        xkill -id "$E2E_WINDOW" >/dev/null
    else
        kaopita_stop_xvfb
    fi
    e2e_wait_app_exit "$way" 1
    # 15 twips to the pixel; the top comes first.
    e2e_expect_settings 2250 3000 Large None "$way: the settings of the run are written"
done

e2e_log "passed"
