#!/usr/bin/env bash
# The user's own emoticons through the real dialogs: two registered by typing into
# the register dialog (one with spaces at both ends, one outside code page 932) into a
# file the first registration creates (UTF-8 with a byte order mark, CR LF), one deleted
# from the list after the confirmation, and what the file holds after each step.
# Then a user.dat from Windows (code page 932, CR LF): a registration appends code page
# 932, and an emoticon that code page 932 cannot hold is refused, the file as it was.
# Then a user.dat as a Linux editor saves it (UTF-8, LF): listed as UTF-8, and a
# registration and a deletion keep it UTF-8 with LF, every other byte as it was.
# Usage: test_user_data.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"
e2e_start_app

USER_DATA="$E2E_WORK/program/user.dat"
REGISTER_TITLE='かおぴた - 新規登録'
# Command2 "キャンセル" of the register dialog at (1920, 1080), 1215 x 375.
CANCEL_X=$((1920 + 1215 / 2))
CANCEL_Y=$((1080 + 375 / 2))
# ユーザーデータ (Option9) at (2280, 1200) in Frame1, 1455 x 375; 終了 (Option10) at (3720, 1200).
USER_GENRE_X=$((2280 + 1455 / 2))
USER_GENRE_Y=$((840 + 1200 + 375 / 2))
EXIT_X=$((3720 + 735 / 2))
EXIT_Y=$((840 + 1200 + 375 / 2))
LIST_X=$((120 + 4455 / 2))
LIST_Y=$((120 + 360 / 2))

# Spaces at both ends, kept as typed.
SPACED=' (⌒o⌒) '
# Not in code page 932: a file the program creates holds it.
BEAR='ʕ•ᴥ•ʔ'
# Full-width forms whose code page 932 bytes differ from those of Shift_JIS:
# "－" is 0x817C and "～" is 0x8160 only in Microsoft's table.
FULL_WIDTH='（＾－＾）～'
EMOJI='(^_^)😀'

# 編集 > ユーザーデータへの新規登録 (the menu's first item), then waits for the dialog.
open_register_dialog() {
    e2e_open_menu 1
    xdotool key Return
    e2e_wait_window_named "$REGISTER_TITLE"
}

# Types TEXT into the register dialog's text box, which has the focus, and presses
# Return for its default button 登録.
register() {
    open_register_dialog
    e2e_type_text "$1"
    xdotool key Return
    e2e_wait_window_gone "$REGISTER_TITLE"
}

# Drops the list down and chooses an entry with the keyboard: KEYS lead to it.
choose() {
    e2e_click_twips "$LIST_X" "$LIST_Y"
    e2e_wait_popup_open
    e2e_park_pointer
    xdotool key --delay 10 "$@" Return
    e2e_wait_popup_closed
}

# Registered while no genre is shown: straight into the file, which comes into being.
register "$SPACED"
{ printf '\xef\xbb\xbf%s\r\n' "$SPACED"; } >"$E2E_WORK/expected"
e2e_expect_file "$USER_DATA" "$E2E_WORK/expected" "the first registration creates user.dat: a byte order mark, its line in UTF-8, CR LF"
register "$BEAR"
{ printf '\xef\xbb\xbf%s\r\n%s\r\n' "$SPACED" "$BEAR"; } >"$E2E_WORK/expected"
e2e_expect_file "$USER_DATA" "$E2E_WORK/expected" "the second registration appends its line, outside code page 932 too"

# The list of the user's genre holds both, spaces and all; delete the second.
e2e_click_twips "$USER_GENRE_X" "$USER_GENRE_Y"
choose Home
e2e_expect_clipboard "$SPACED" "the user's genre lists the first entry with its spaces"
choose Home Down
e2e_expect_clipboard "$BEAR" "the user's genre lists the second entry, and copies it"
# 編集 > 選択されたユーザーデータの削除, the second item, asks first; Return answers Yes.
delete_chosen() {
    e2e_open_menu 1
    xdotool key Down Return
    e2e_wait_window_named '削除'
    xdotool key Return
    e2e_wait_window_gone '削除'
}
delete_chosen
{ printf '\xef\xbb\xbf%s\r\n' "$SPACED"; } >"$E2E_WORK/expected"
e2e_expect_file "$USER_DATA" "$E2E_WORK/expected" "deleting the second entry rewrites user.dat with the first alone"
choose End
e2e_expect_clipboard "$SPACED" "the list's last entry is now the first one"

e2e_click_twips "$EXIT_X" "$EXIT_Y"
e2e_wait_app_exit "a click on 終了"
e2e_expect_settings 0 0 Regular user.dat "the settings name user.dat, which exists now"

# A user.dat from Windows, written out here as bytes: it stays code page 932.
printf '\x20\x28\x81\xdc\x6f\x81\xdc\x29\x20\r\n' >"$USER_DATA"
e2e_start_app
register "$FULL_WIDTH"
{ e2e_cp932 "$SPACED" && printf '\r\n' && e2e_cp932 "$FULL_WIDTH" && printf '\r\n'; } >"$E2E_WORK/expected"
printf '\x20\x28\x81\xdc\x6f\x81\xdc\x29\x20\r\n\x81\x69\x81\x4f\x81\x7c\x81\x4f\x81\x6a\x81\x60\r\n' >"$E2E_WORK/expected-literal"
cmp -s "$E2E_WORK/expected" "$E2E_WORK/expected-literal" || e2e_fail "iconv's CP932 is not Microsoft's table"
e2e_expect_file "$USER_DATA" "$E2E_WORK/expected" "a registration appends its line in code page 932"
cp "$USER_DATA" "$E2E_WORK/user.dat.before-emoji"

# The emoji is refused with a message, and the dialog stays open with the text.
open_register_dialog
dialog="$E2E_DIALOG"
e2e_type_text "$EMOJI"
xdotool key Return
e2e_wait_window_named 'エラー'
e2e_log "ok: a message box 'エラー' refuses the emoji"
xdotool key Return
e2e_wait_window_gone 'エラー'
[[ -n "$(e2e_window_named "$REGISTER_TITLE")" ]] || e2e_fail "the register dialog closed after the refusal"
# What the text box holds, read through the clipboard: the refusal was for exactly it.
# With no window manager nothing gives the dialog back the focus the box took.
xdotool windowfocus --sync "$dialog"
xdotool key ctrl+a ctrl+c
e2e_expect_clipboard "$EMOJI" "the refused text is still in the text box, as typed"
e2e_click_in_window "$dialog" "$CANCEL_X" "$CANCEL_Y"
e2e_wait_window_gone "$REGISTER_TITLE"
e2e_expect_file "$USER_DATA" "$E2E_WORK/user.dat.before-emoji" "the refused emoji left user.dat as it was"

e2e_click_twips "$USER_GENRE_X" "$USER_GENRE_Y"
choose Home Down
e2e_expect_clipboard "$FULL_WIDTH" "the code page 932 file lists its second entry"
delete_chosen
{ e2e_cp932 "$SPACED" && printf '\r\n'; } >"$E2E_WORK/expected"
e2e_expect_file "$USER_DATA" "$E2E_WORK/expected" "deleting the second entry leaves the first, in code page 932"

e2e_click_twips "$EXIT_X" "$EXIT_Y"
e2e_wait_app_exit "a click on 終了 after the code page 932 file"

# The file as FeatherPad saves it: UTF-8, LF. The bytes are written out here and checked
# as bytes, so the program's own codecs are not what decides the test.
# (´・ω・`) and (・∀・): ´ C2 B4, ・ E3 83 BB, ω CF 89, ∀ E2 88 80.
printf '(\xc2\xb4\xe3\x83\xbb\xcf\x89\xe3\x83\xbb`)\n(\xe3\x83\xbb\xe2\x88\x80\xe3\x83\xbb)\n' >"$USER_DATA"
cp "$USER_DATA" "$E2E_WORK/utf8-before"
e2e_start_app
e2e_click_twips "$USER_GENRE_X" "$USER_GENRE_Y"
choose Home
e2e_expect_clipboard '(´・ω・`)' "a UTF-8 file's first entry is listed as written"
choose Home Down
e2e_expect_clipboard '(・∀・)' "a UTF-8 file's second entry is listed as written"

# The wave dash as Linux input methods type it: UTF-8 holds it as it is (E3 80 9C).
WAVE='〜(^_^)'
register "$WAVE"
{ cat "$E2E_WORK/utf8-before" && printf '\xe3\x80\x9c(^_^)\n'; } >"$E2E_WORK/expected"
e2e_expect_file "$USER_DATA" "$E2E_WORK/expected" "the registration appends one UTF-8 line ended by LF"
choose End
e2e_expect_clipboard "$WAVE" "the registered entry is listed as typed"

choose Home
delete_chosen
printf '(\xe3\x83\xbb\xe2\x88\x80\xe3\x83\xbb)\n\xe3\x80\x9c(^_^)\n' >"$E2E_WORK/expected"
e2e_expect_file "$USER_DATA" "$E2E_WORK/expected" "deleting the first entry takes out its line alone, the file still UTF-8 with LF"

e2e_click_twips "$EXIT_X" "$EXIT_Y"
e2e_wait_app_exit "a click on 終了 after the UTF-8 file"

e2e_log "passed"
