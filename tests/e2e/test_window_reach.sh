#!/usr/bin/env bash
# A stored position that would leave the window out of reach on the screen (a monitor
# that is gone, a window all but off the edge) opens it on the screen, where it is
# saved at the end; one parked partly off an edge opens where it was.
# Usage: test_window_reach.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"

# The private Xvfb's screen is 1280 x 1024, 15 twips to the pixel. RIGHT stands for the
# left edge that puts the window's right edge on the screen's.
# "top,left stored | x y expected"
for run in "4500,30000|RIGHT 300" "4500,18765|RIGHT 300" "-90000,1500|100 0" "-450,-1500|-100 -30"; do
    stored="${run%|*}" expected="${run#*|}"
    printf '[Top],[Left]\r\n%s\r\n[Display]\r\nRegular\r\n[UserDataFile]\r\nNone\r\n' "$stored" \
        >"$E2E_WORK/program/kaopita.ini"
    e2e_start_app
    width="$(xdotool getwindowgeometry --shell "$E2E_WINDOW" | sed -n 's/^WIDTH=//p')"
    read -r x y <<<"${expected/RIGHT/$((1280 - width))}"
    e2e_wait_position "$E2E_WINDOW" "$x" "$y"
    e2e_log "ok: stored at $stored, the window opens at $x, $y"
    e2e_stop_app
    e2e_expect_settings $((y * 15)) $((x * 15)) Regular None "the position it opened at is saved"
done

e2e_log "passed"
