#!/usr/bin/env bash
# A signal that arrives while a dialog is open still ends the program, and the
# settings are written as on every other way out.
# Usage: test_signal_with_dialog.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"

# 編集 > its first item opens the register dialog; ﾍﾙﾌﾟ > the item after the separator the About box.
runs=(
    "1|0|かおぴた - 新規登録|TERM"
    "2|1|ﾊﾞｰｼﾞｮﾝ情報|HUP"
)
for run in "${runs[@]}"; do
    IFS='|' read -r menu downs title signal <<<"$run"
    e2e_start_app
    e2e_open_menu "$menu"
    for ((i = 0; i < downs; i++)); do xdotool key Down; done
    xdotool key Return
    e2e_wait_window_named "$title"
    e2e_signal_app "$signal"
    e2e_expect_settings 0 0 Regular None "SIG$signal with '$title' open ends the program and writes the settings"
    rm -f "$E2E_WORK/program/kaopita.ini"
done

e2e_log "passed"
