#!/usr/bin/env bash
# What a screen reader hears, read through AT-SPI as one reads it: the controls' names
# and roles; the keyboard path from a genre to the clipboard, moving the focus without
# pressing anything; the focus sink named after what was copied when the focus lands
# there; a genre button's own action showing its genre.
# Usage: test_screen_reader.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"
e2e_start_accessibility_bus
e2e_spawn_accessible_app "$E2E_WORK/kaopita.log"
e2e_take_app "$E2E_APP_PID"
xdotool windowfocus --sync "$E2E_WINDOW" 2>/dev/null || e2e_fail "could not focus the main window"

# --- Names and roles ---
e2e_atspi wait-focus 'combo box' '顔文字の一覧' >/dev/null || e2e_fail "the list does not hold the focus at start"
e2e_atspi tree >"$E2E_WORK/tree" || e2e_fail "could not read the window's objects"
expect_object() {
    grep -q -F -x -e "$1" < <(cut -d'|' -f1,2 "$E2E_WORK/tree") ||
        e2e_fail "no object '$1' among: $(cut -d'|' -f1,2 "$E2E_WORK/tree" | tr '\n' ';')"
}
expect_object 'combo box|顔文字の一覧'
expect_object 'check box|全角を半角に変換する'
expect_object 'panel|ジャンル選択'
for genre in 笑い 怒り 照れ 無表情 ゴメン ことば 泣き 驚き バイバイ ふぅ～ 海外 その他 寝る キャラ タグ ユーザーデータ; do
    expect_object "radio button|$genre"
done
expect_object 'push button|終了'
expect_object 'text|コピーした顔文字はありません'
grep -q -F -e 'check box|笑い' "$E2E_WORK/tree" && e2e_fail "a genre button is still a check box"
e2e_log "ok: every control has its name and role"

# --- The keyboard path ---
# checked_genres: the genre buttons that are checked, by name, one a line.
checked_genres() {
    e2e_atspi tree | awk -F'|' '$1 == "radio button" && $3 ~ /(^|,)checked(,|$)/ { print $2 }'
}
xdotool key Tab
e2e_atspi wait-focus 'radio button' '笑い' >/dev/null || e2e_fail "Tab did not reach the first genre button"
xdotool key space
e2e_atspi wait-state 'radio button' '笑い' checked >/dev/null || e2e_fail "Space did not press 笑い"
e2e_atspi wait-rows 49 >/dev/null || e2e_fail "Space on 笑い did not list its entries"
e2e_atspi wait-focus 'text' 'コピーした顔文字はありません' >/dev/null ||
    e2e_fail "after the genre the focus is not in the focus sink"
e2e_log "ok: Space showed the genre, the focus went to the focus sink"

# Back into the group, where the pressed button has the focus; Right only moves it.
xdotool key shift+Tab
e2e_atspi wait-focus 'radio button' '笑い' >/dev/null || e2e_fail "Shift+Tab did not lead back to 笑い"
xdotool key Right
e2e_atspi wait-focus 'radio button' '怒り' >/dev/null || e2e_fail "Right did not move the focus to the next genre"
[[ "$(checked_genres)" == 笑い ]] || e2e_fail "after Right the checked genres are: $(checked_genres | tr '\n' ' ')"
e2e_atspi wait-rows 49 >/dev/null || e2e_fail "Right changed the list"
e2e_log "ok: Right moved the focus and pressed nothing"

xdotool key space
e2e_atspi wait-state 'radio button' '怒り' checked >/dev/null || e2e_fail "Space did not press 怒り"
e2e_atspi wait-rows 16 >/dev/null || e2e_fail "Space on 怒り did not list its entries"
e2e_atspi wait-focus 'text' 'コピーした顔文字はありません' >/dev/null ||
    e2e_fail "after the genre the focus is not in the focus sink"

xdotool key shift+Tab shift+Tab
e2e_atspi wait-focus 'combo box' '顔文字の一覧' >/dev/null || e2e_fail "Shift+Tab did not lead back to the list"
xdotool key F4
e2e_wait_popup_open
xdotool key --delay 10 Home Down Return
e2e_wait_popup_closed
e2e_expect_clipboard '(-_-X)' "F4, Down and Enter copied entry 2 of 怒り"
# The popup gone, no row of it reads as focused: the object with the focus is the sink.
e2e_atspi wait-focus 'text' '「(-_-X)」をコピーしました' >/dev/null ||
    e2e_fail "after the copy, AT-SPI does not report the focus in the focus sink named after it"
e2e_log "ok: the focus landed on the focus sink named after the copy"

# --- The wheel over the closed list ---
# Two notches leave the focus in the sink, where Down copies nothing; had the wheel taken
# the focus into the list, Down would copy its next entry. Shift+Tab, which leads from the
# sink back to the pressed genre button (怒り), tells when both keys have been handled.
xdotool mousemove --window "$E2E_WINDOW" "$(e2e_round "(120 + 4455 / 2) / 15 * $E2E_SCALE")" \
    $((E2E_CLIENT_TOP + $(e2e_round "(120 + 360 / 2) / 15 * $E2E_SCALE"))) click 5 click 5
e2e_park_pointer
xdotool key Down shift+Tab
e2e_atspi wait-focus 'radio button' '怒り' >/dev/null ||
    e2e_fail "after the wheel over the list, Down and Shift+Tab did not lead from the focus sink to 怒り"
e2e_expect_clipboard '(-_-X)' "the wheel over the closed list and Down copied nothing"

# --- A genre button's action ---
e2e_atspi action 'radio button' 'ゴメン' Toggle || e2e_fail "the Toggle action of ゴメン failed"
e2e_atspi wait-state 'radio button' 'ゴメン' checked >/dev/null || e2e_fail "Toggle did not check ゴメン"
e2e_atspi wait-rows 5 >/dev/null || e2e_fail "Toggle on ゴメン did not list its entries"
e2e_log "ok: the Toggle action showed the genre"

e2e_stop_app
e2e_log "passed"
