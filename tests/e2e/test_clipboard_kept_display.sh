#!/usr/bin/env bash
# The program started on a display named by Qt's -display option keeps what it copied
# on that display after its end, whatever DISPLAY says: nothing, or another display.
# Usage: test_clipboard_kept_display.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"

# Entry 14 of 笑い (Option1 at (120, 240) in Frame1).
ENTRY='（●＾＾●）'
for way in "no DISPLAY" "DISPLAY naming a display that is not there"; do
    e2e_app_environment_without DISPLAY
    [[ "$way" == "no DISPLAY" ]] || E2E_APP_ENVIRONMENT+=(DISPLAY=:9999)
    (
        cd "$E2E_WORK/program" || exit 1
        exec env -i "${E2E_APP_ENVIRONMENT[@]}" ./kaopita -display "$DISPLAY"
    ) >"$E2E_WORK/kaopita.log" 2>&1 &
    e2e_take_app $!
    e2e_choose_entry 120 240 14
    e2e_expect_clipboard "$ENTRY" "$way: the chosen entry is on the clipboard"
    e2e_exit_by_button
    e2e_expect_clipboard_after_exit "$ENTRY" "$way: the entry can be pasted after the program has ended"
    printf 'copied elsewhere' | xclip -i -selection clipboard 2>/dev/null
    e2e_wait_no_program_process "$way: after another program copied"
done

e2e_log "passed"
