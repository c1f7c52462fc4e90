#!/usr/bin/env bash
# A second copy started from the same program folder while the first runs ends at
# once: no window of its own, no file touched, the first left as it was.
# Usage: test_second_instance.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"

# Top 1500, left 750 twips: the window opens at x 50, y 100, and the list is small.
# The seventh line is never read and never written, so it shows who wrote the file.
printf '[Top],[Left]\r\n1500,750\r\n[Display]\r\nSmall\r\n[UserDataFile]\r\nNone\r\nleft by the test\r\n' \
    >"$E2E_WORK/program/kaopita.ini"
cp "$E2E_WORK/program/kaopita.ini" "$E2E_WORK/seeded-settings"

e2e_start_app
e2e_wait_position "$E2E_WINDOW" 50 100
before="$(e2e_folder_state)"

e2e_spawn_app "$E2E_WORK/second.log"
e2e_expect_refused $! "the second copy"
[[ ! -s "$E2E_WORK/second.log" ]] || e2e_fail "the second copy printed: $(cat "$E2E_WORK/second.log")"

[[ "$(e2e_folder_state)" == "$before" ]] || e2e_fail "the second copy changed the program folder"
e2e_log "ok: the settings file and the rest of the program folder are untouched"

windows="$(xdotool search --all --onlyvisible --name '^かおぴた$' 2>/dev/null || true)"
[[ "$windows" == "$E2E_WINDOW" ]] || e2e_fail "main windows on the display: [ $(tr '\n' ' ' <<<"$windows")], expected only $E2E_WINDOW"
[[ "$(e2e_window_position "$E2E_WINDOW")" == "50 100" ]] || e2e_fail "the first copy's window moved"

# The first copy still answers: ゴメン (Option12 at (3000, 240) in Frame1), then its
# first entry by keyboard.
e2e_click_twips $((3000 + 735 / 2)) $((840 + 240 + 375 / 2))
e2e_click_twips $((120 + 4455 / 2)) $((120 + 360 / 2))
e2e_wait_popup_open
e2e_park_pointer
xdotool key Home Return
e2e_wait_popup_closed
e2e_expect_clipboard 'm(_ _)m' "the first copy still copies"

# Only the first copy writes the file, once, at its end.
e2e_expect_file "$E2E_WORK/program/kaopita.ini" "$E2E_WORK/seeded-settings" "the settings file still holds what the test left"
e2e_stop_app
e2e_expect_settings 1500 750 Small None "the first copy writes its settings at its end"

e2e_log "passed"
