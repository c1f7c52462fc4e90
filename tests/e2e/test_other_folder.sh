#!/usr/bin/env bash
# Started from a terminal in another folder, the program finds the user data file its
# settings name in its own folder, uses it, and keeps its name on line 6.
# Usage: test_other_folder.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"

ENTRY='(^_^)v マイ'
e2e_cp932 "$ENTRY"$'\r\n' >"$E2E_WORK/program/mine.dat"
printf '[Top],[Left]\r\n0,0\r\n[Display]\r\nRegular\r\n[UserDataFile]\r\nmine.dat\r\n' \
    >"$E2E_WORK/program/kaopita.ini"

# The home folder, as a terminal opens in it.
E2E_APP_CWD="$E2E_WORK/home" e2e_start_app
# ユーザーデータ (Option9 at (2280, 1200) in Frame1), then its first entry.
e2e_choose_entry 2280 1200 1
e2e_expect_clipboard "$ENTRY" "the entry of mine.dat is on the clipboard"
e2e_exit_by_button
e2e_expect_settings 0 0 Regular mine.dat "line 6 still names mine.dat"
[[ ! -e "$E2E_WORK/program/user.dat" && ! -e "$E2E_WORK/home/user.dat" ]] || e2e_fail "a user.dat was made"

e2e_log "passed"
