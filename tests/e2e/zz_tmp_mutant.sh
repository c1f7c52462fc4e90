#!/usr/bin/env bash
# Choosing an emoticon puts exactly its UTF-8 bytes on the clipboard, converted to
# half-width only while the check box is set; choices by keyboard and by mouse.
# Usage: test_clipboard.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"
e2e_start_app

# Centres of the controls in twips, relative to the client area.
# 笑い (Option1): Frame1 at (0, 840), the button at (120, 240) in it, 735 x 375.
LAUGH_X=$((0 + 120 + 735 / 2))
LAUGH_Y=$((840 + 240 + 375 / 2))
# Combo1 at (120, 120), 4455 x 360.
LIST_X=$((120 + 4455 / 2))
LIST_Y=$((120 + 360 / 2))
# Check1 at (2400, 600), 2055 x 180: its box sits at the left end.
CHECK_X=$((2400 + 90))
CHECK_Y=$((600 + 180 / 2))

# Entries of 笑い, counted from 1.
ENTRY13_HALF='(*^0^‐)ﾉ'
ENTRY14='（●＾＾●）'
ENTRY14_HALF='（●^^●）'
ENTRY15='Ｌ（●＾0＾●）」'
ENTRY15_HALF='L(●^0^●)｣'

# Drops the list down and chooses entry N (from 1) with the keyboard.
choose_by_keyboard() {
    local n="$1" keys=(Home)
    e2e_click_twips "$LIST_X" "$LIST_Y"
    e2e_wait_popup_open
    e2e_park_pointer
    for ((i = 1; i < n; i++)); do keys+=(Down); done
    xdotool key --delay 10 "${keys[@]}" Return
    e2e_wait_popup_closed
}

e2e_click_twips "$LAUGH_X" "$LAUGH_Y"

choose_by_keyboard 14
e2e_expect_clipboard "$ENTRY14" "keyboard, check box clear: entry 14 copied unchanged"

e2e_click_twips "$CHECK_X" "$CHECK_Y"
choose_by_keyboard 14
e2e_expect_clipboard "$ENTRY14_HALF" "keyboard, check box set: entry 14 copied as half-width"

# With the mouse: the dropped-down list shows the selected entry 14 highlighted;
# click the row next to it.
e2e_click_twips "$LIST_X" "$LIST_Y"
e2e_wait_popup_open
e2e_park_pointer
row="$(e2e_highlighted_row)" || exit 1
[[ -n "$row" ]] || e2e_fail "no highlighted entry in the dropped-down list"
read -r row_top row_height <<<"$row"
popup_height="$(xdotool getwindowgeometry --shell "$E2E_POPUP" | sed -n 's/^HEIGHT=//p')"
((row_height >= 8 && row_height <= 200)) || e2e_fail "implausible row height $row_height in the dropped-down list"
# A scroll arrow may cover the last pixels of the popup, so keep a row's margin.
if ((row_top + 3 * row_height <= popup_height)); then
    target_y=$((row_top + row_height + row_height / 2))
    expected="$ENTRY15_HALF" what="mouse, check box set: entry 15 copied as half-width"
else
    target_y=$((row_top - row_height / 2))
    expected="$ENTRY13_HALF" what="mouse, check box set: entry 13 copied as half-width"
fi
popup_width="$(xdotool getwindowgeometry --shell "$E2E_POPUP" | sed -n 's/^WIDTH=//p')"
xdotool mousemove --window "$E2E_POPUP" $((popup_width / 3)) "$target_y" click 1
e2e_wait_popup_closed
e2e_expect_clipboard "$expected" "$what"
e2e_park_pointer

# Unset again: the next choice goes out unchanged.
e2e_click_twips "$CHECK_X" "$CHECK_Y"
choose_by_keyboard 15
e2e_expect_clipboard "$ENTRY15" "keyboard, check box cleared again: entry 15 copied unchanged"

e2e_stop_app
e2e_log "passed"
