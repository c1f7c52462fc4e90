#!/usr/bin/env bash
# Two copies of the program, each in a program folder of its own, share one user data
# file: the second folder's user.dat is a symbolic link to the first's. Each registers
# through its dialog, one deletes, and every entry the other registered is still there;
# the link stays a link and no temporary file is left beside the file.
# Usage: test_shared_user_data.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"

FIRST="$E2E_WORK/program"
SECOND="$E2E_WORK/program2"
cp -r "$FIRST" "$SECOND"
USER_DATA="$FIRST/user.dat"
printf '(seed)\r\n' >"$USER_DATA"
rm -f "$SECOND/user.dat"
ln -s "$USER_DATA" "$SECOND/user.dat"
# The second window stands clear of the first (left 7500 twips: x 500), so that clicks
# meant for one never land on the other.
printf '[Top],[Left]\r\n0,7500\r\n[Display]\r\nRegular\r\n[UserDataFile]\r\nuser.dat\r\n' >"$SECOND/kaopita.ini"

SECOND_PID=""
stop_second() {
    [[ -n "$SECOND_PID" ]] && kill -KILL "$SECOND_PID" 2>/dev/null || true
}
trap 'stop_second; e2e_cleanup' EXIT

e2e_start_app
FIRST_PID="$E2E_APP_PID"
FIRST_WINDOW="$E2E_WINDOW"
e2e_app_environment_without
(cd "$SECOND" && exec env -i "${E2E_APP_ENVIRONMENT[@]}" "$SECOND/kaopita") >"$E2E_WORK/second.log" 2>&1 &
SECOND_PID=$!
SECOND_WINDOW="$(kaopita_wait_window "$SECOND_PID" 60)" || e2e_fail "the second copy's window did not appear"
e2e_wait_position "$SECOND_WINDOW" 500 0

# use_copy first|second: the e2e helpers act on that copy from here on.
use_copy() {
    if [[ "$1" == first ]]; then
        E2E_APP_PID="$FIRST_PID" E2E_WINDOW="$FIRST_WINDOW"
    else
        E2E_APP_PID="$SECOND_PID" E2E_WINDOW="$SECOND_WINDOW"
    fi
}

REGISTER_TITLE='かおぴた - 新規登録'
# ユーザーデータ (Option9) at (2280, 1200) in Frame1, 1455 x 375; the list (Combo1) at
# (120, 120), 4455 x 360.
USER_GENRE_X=$((2280 + 1455 / 2))
USER_GENRE_Y=$((840 + 1200 + 375 / 2))
LIST_X=$((120 + 4455 / 2))
LIST_Y=$((120 + 360 / 2))

# 編集 > ユーザーデータへの新規登録, TEXT typed, Return for 登録.
register_in_current_copy() {
    e2e_open_menu 1
    xdotool key Return
    e2e_wait_window_named "$REGISTER_TITLE"
    e2e_type_text "$1"
    xdotool key Return
    e2e_wait_window_gone "$REGISTER_TITLE"
}

# The list dropped down, the entry KEYS lead to chosen, and its text on the clipboard.
expect_listed() {
    local what="$1"
    shift 1
    local text="$1"
    shift 1
    e2e_click_twips "$LIST_X" "$LIST_Y"
    e2e_wait_popup_open
    e2e_park_pointer
    xdotool key --delay 10 "$@" Return
    e2e_wait_popup_closed
    e2e_expect_clipboard "$text" "$what"
}

use_copy second
register_in_current_copy '(B)'
use_copy first
register_in_current_copy '(A)'
printf '(seed)\r\n(B)\r\n(A)\r\n' >"$E2E_WORK/shared-expected"
e2e_expect_file "$USER_DATA" "$E2E_WORK/shared-expected" "both copies' registrations are in the shared file"

# The first copy lists all three and deletes the seed; the second's entry stays.
e2e_click_twips "$USER_GENRE_X" "$USER_GENRE_Y"
expect_listed "the first copy lists the seed first" '(seed)' Home
e2e_open_menu 1
xdotool key Down Return
e2e_wait_window_named '削除'
xdotool key Return
e2e_wait_window_gone '削除'
printf '(B)\r\n(A)\r\n' >"$E2E_WORK/shared-expected"
e2e_expect_file "$USER_DATA" "$E2E_WORK/shared-expected" "the delete in the first copy keeps the second copy's entry"
[[ -L "$SECOND/user.dat" ]] || e2e_fail "the second folder's user.dat is no longer a link"
leftovers="$(find "$FIRST" "$SECOND" -maxdepth 1 -name '.*kaopita-tmp-*')"
[[ -z "$leftovers" ]] || e2e_fail "temporary files left: $leftovers"
e2e_log "ok: the link is still a link, and no temporary file is left"

# The second copy, through its link, sees what the first left.
use_copy second
e2e_click_twips "$USER_GENRE_X" "$USER_GENRE_Y"
expect_listed "the second copy lists its own entry first" '(B)' Home
expect_listed "the second copy lists the first copy's entry last" '(A)' End

e2e_exit_by_button
SECOND_PID=""
use_copy first
e2e_exit_by_button
e2e_expect_settings 0 0 Regular user.dat "the first copy keeps user.dat in its settings"
[[ -L "$SECOND/user.dat" ]] || e2e_fail "the second folder's user.dat is no longer a link after the exit"
e2e_expect_file "$USER_DATA" "$E2E_WORK/shared-expected" "the shared file is as the last delete left it"

e2e_log "passed"
