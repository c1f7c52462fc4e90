#!/usr/bin/env bash
# The settings file over several runs: where the window was and the display size
# chosen in the menu come back at the next start, and every regular way out (the
# exit button, SIGTERM, SIGHUP, SIGINT) writes the file.
# Usage: test_settings.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"

# 終了 (Option10): Frame1 at (0, 840), the button at (3720, 1200) in it, 735 x 375.
EXIT_X=$((0 + 3720 + 735 / 2))
EXIT_Y=$((840 + 1200 + 375 / 2))

# A first start: no settings file yet, so the window opens at the top-left corner.
e2e_start_app
e2e_wait_position "$E2E_WINDOW" 0 0
e2e_move_window 200 150
e2e_choose_large_size
e2e_click_twips "$EXIT_X" "$EXIT_Y"
e2e_wait_app_exit "a click on 終了"
# 15 twips to the pixel; the top comes first.
e2e_expect_settings 2250 3000 Large None "the exit button writes the position and 大きく"

# Each later run finds the window where the run before left it; it then moves it
# elsewhere (off the screen's left edge once) and ends by a signal, which has to
# write the file just like the exit button. Large is never chosen again, so it is
# written back only because it was restored.
previous_x=200 previous_y=150
for run in "TERM -30 40 600 -450" "HUP 75 300 4500 1125" "INT 75 300 4500 1125"; do
    read -r signal x y top left <<<"$run"
    e2e_start_app
    e2e_wait_position "$E2E_WINDOW" "$previous_x" "$previous_y"
    e2e_log "ok: the window opened where the last run left it ($previous_x, $previous_y)"
    [[ "$x $y" == "$previous_x $previous_y" ]] || e2e_move_window "$x" "$y"
    e2e_signal_app "$signal"
    e2e_expect_settings "$top" "$left" Large None "SIG$signal writes the position and the restored 大きく"
    previous_x="$x" previous_y="$y"
done

e2e_log "passed"
