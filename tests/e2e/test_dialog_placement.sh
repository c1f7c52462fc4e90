#!/usr/bin/env bash
# Under openbox, the register dialog, the new-file dialog and the About box open at the
# centre of the screen, whether the main window stands at the screen's top left or at its
# bottom right, and each stays transient for the main window.
# Usage: test_dialog_placement.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"
command -v xprop >/dev/null || e2e_fail "xprop is missing (scripts/test installs it)"
e2e_start_openbox

# The private Xvfb's screen is 1280 x 1024; its centre as Qt reckons a rectangle's.
CENTRE_X=639
CENTRE_Y=511

# frame_centre ID: prints "X Y", the centre of the window's frame as openbox draws it
# around the window (_NET_FRAME_EXTENTS: left, right, top, bottom).
frame_centre() {
    local geometry extents left right top bottom
    geometry="$(xdotool getwindowgeometry --shell "$1")"
    local x y width height
    x="$(sed -n 's/^X=//p' <<<"$geometry")"
    y="$(sed -n 's/^Y=//p' <<<"$geometry")"
    width="$(sed -n 's/^WIDTH=//p' <<<"$geometry")"
    height="$(sed -n 's/^HEIGHT=//p' <<<"$geometry")"
    extents="$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p')"
    IFS=', ' read -r left right top bottom <<<"$extents"
    [[ -n "$bottom" ]] || e2e_fail "openbox gave window $1 no frame extents"
    printf '%d %d\n' $(((x - left + x + width + right - 1) / 2)) $(((y - top + y + height + bottom - 1) / 2))
}

# expect_centred TITLE WHERE: the dialog of that title, just opened, is the main window's
# and stands at the screen's centre, within a pixel or two of rounding.
expect_centred() {
    local title="$1" where="$2" transient cx cy
    e2e_wait_window_named "$title"
    transient="$(xprop -id "$E2E_DIALOG" WM_TRANSIENT_FOR)"
    [[ "$transient" == *"$(printf '0x%x' "$E2E_WINDOW")"* ]] ||
        e2e_fail "'$title' is not transient for the main window: $transient"
    # Openbox may still be placing it when it first maps.
    local deadline=$((SECONDS + 10))
    while :; do
        read -r cx cy <<<"$(frame_centre "$E2E_DIALOG")"
        ((cx - CENTRE_X <= 2 && CENTRE_X - cx <= 2 && cy - CENTRE_Y <= 2 && CENTRE_Y - cy <= 2)) && break
        ((SECONDS < deadline)) || e2e_fail "'$title' with the main window $where: its centre is at $cx, $cy, the screen's at $CENTRE_X, $CENTRE_Y"
        sleep 0.05
    done
    e2e_log "ok: '$title' with the main window $where opens at the screen's centre ($cx, $cy)"
}

# "top,left stored in twips | where the main window then stands"
for run in "0,0|at the top left" "90000,90000|at the bottom right"; do
    stored="${run%|*}" where="${run#*|}"
    printf '[Top],[Left]\r\n%s\r\n[Display]\r\nRegular\r\n[UserDataFile]\r\nNone\r\n' "$stored" \
        >"$E2E_WORK/program/kaopita.ini"
    e2e_start_app
    e2e_log "main window $where: $(e2e_window_position "$E2E_WINDOW")"

    # 編集 > ユーザーデータへの新規登録; キャンセル (Command2 at (1920, 1080), 1215 x 375).
    e2e_open_menu 1
    xdotool key Return
    expect_centred 'かおぴた - 新規登録' "$where"
    e2e_click_in_window "$E2E_DIALOG" $((1920 + 1215 / 2)) $((1080 + 375 / 2))
    e2e_wait_window_gone 'かおぴた - 新規登録'

    # ﾌｧｲﾙ > 新しいユーザーデータファイルを作る; キャンセル (Command2 at (2040, 1080), 1095 x 375).
    e2e_open_menu 0
    xdotool key Return
    expect_centred 'かおぴた - 新しいユーザー辞書ファイルの作成' "$where"
    e2e_click_in_window "$E2E_DIALOG" $((2040 + 1095 / 2)) $((1080 + 375 / 2))
    e2e_wait_window_gone 'かおぴた - 新しいユーザー辞書ファイルの作成'

    # ﾍﾙﾌﾟ > ﾊﾞｰｼﾞｮﾝ情報, the item after ﾍﾙﾌﾟ; its OK has the focus.
    e2e_open_menu 2
    xdotool key Down Return
    expect_centred 'ﾊﾞｰｼﾞｮﾝ情報' "$where"
    xdotool key Return
    e2e_wait_window_gone 'ﾊﾞｰｼﾞｮﾝ情報'

    e2e_stop_app
done

e2e_log "passed"
