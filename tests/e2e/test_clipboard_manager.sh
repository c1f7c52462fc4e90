#!/usr/bin/env bash
# The copied emoticon stays on the clipboard after the program ends by its exit
# button, when a clipboard manager runs (here xfsettingsd of xfce4-settings).
# Usage: test_clipboard_manager.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"
e2e_start_clipboard_manager
e2e_start_app

# 笑い (Option1) at (120, 240) in Frame1 at (0, 840); 終了 (Option10) at (3720, 1200).
e2e_click_twips $((120 + 735 / 2)) $((840 + 240 + 375 / 2))
e2e_click_twips $((120 + 4455 / 2)) $((120 + 360 / 2))
e2e_wait_popup_open
e2e_park_pointer
# Entry 14 of 笑い.
xdotool key --delay 10 Home Down Down Down Down Down Down Down Down Down Down Down Down Down Return
e2e_wait_popup_closed
ENTRY='（●＾＾●）'
e2e_expect_clipboard "$ENTRY" "the chosen entry is on the clipboard"

e2e_click_twips $((3720 + 735 / 2)) $((840 + 1200 + 375 / 2))
e2e_wait_app_exit "a click on 終了"

# Read by another process once the program is gone.
printf '%s' "$ENTRY" >"$E2E_WORK/expected"
deadline=$((SECONDS + 15))
until xclip -o -selection clipboard -t UTF8_STRING >"$E2E_WORK/clipboard" 2>/dev/null &&
    cmp -s "$E2E_WORK/expected" "$E2E_WORK/clipboard"; do
    if ((SECONDS >= deadline)); then
        od -An -tx1 "$E2E_WORK/clipboard" >&2
        e2e_fail "after the program ended the clipboard holds '$(cat "$E2E_WORK/clipboard")', expected '$ENTRY'"
    fi
    sleep 0.1
done
e2e_log "ok: the entry is still on the clipboard after the program ended"
# The manager keeps it: no process of the program stays behind to serve it.
e2e_wait_no_program_process "with a clipboard manager"

e2e_log "passed"
