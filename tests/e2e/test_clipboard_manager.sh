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

# Entry 14 of 笑い (Option1 at (120, 240) in Frame1).
ENTRY='（●＾＾●）'
e2e_choose_entry 120 240 14
e2e_expect_clipboard "$ENTRY" "the chosen entry is on the clipboard"
e2e_exit_by_button

# Read by another process once the program is gone.
e2e_expect_clipboard_after_exit "$ENTRY" "the entry is still on the clipboard after the program ended"
# The manager keeps it: no process of the program stays behind to serve it.
e2e_wait_no_program_process "with a clipboard manager"

e2e_log "passed"
