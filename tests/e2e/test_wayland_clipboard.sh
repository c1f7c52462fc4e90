#!/usr/bin/env bash
# On Wayland (weston, here as a window of the private Xvfb so that xdotool's input
# reaches it) the chosen emoticon is on the clipboard, and the compositor keeps it
# after the program has ended: wl-paste still gives it, and no process of the program
# is left to keep it.
# Usage: test_wayland_clipboard.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"
command -v wl-paste >/dev/null || e2e_fail "wl-paste is missing (scripts/test installs it)"
e2e_start_weston x11

e2e_spawn_wayland_app "$E2E_WORK/kaopita.log"
e2e_wait_wayland_window "$E2E_WORK/kaopita.log"

# Weston places a window where it likes: the client area is found on the screen by its
# colour, #FFC080, below the two lines along its top edge.
ORANGE='#FFC080'
deadline=$((SECONDS + 30))
area=""
until [[ "$area" =~ ^30[0-9]\ 1[5-7][0-9]\ [0-9]+\ [0-9]+$ ]]; do
    ((SECONDS < deadline)) || e2e_fail "no client area on weston's screen (found: '$area')"
    import -window root "$E2E_WORK/screen.png" 2>/dev/null &&
        area="$(convert "$E2E_WORK/screen.png" -fill black +opaque "$ORANGE" -fill white -opaque "$ORANGE" \
            -trim -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+')" || true
    sleep 0.1
done
read -r _ _ AREA_X AREA_Y <<<"$area"
AREA_Y=$((AREA_Y - 2))
e2e_log "client area at $AREA_X, $AREA_Y"

# Weston follows the pointer only once it has entered weston's window.
xdotool mousemove 1270 1010
# click_twips X Y: a click at a point of the client area given in twips.
click_twips() {
    xdotool mousemove $((AREA_X + $1 / 15)) $((AREA_Y + $2 / 15)) click 1
}
# is_orange X Y: whether the point of the client area (in twips) shows its colour.
is_orange() {
    import -window root "$E2E_WORK/screen.png" 2>/dev/null || return 1
    [[ "$(convert "$E2E_WORK/screen.png" -format "%[hex:p{$((AREA_X + $1 / 15)),$((AREA_Y + $2 / 15))}]" info: 2>/dev/null)" == FFC080* ]]
}

# 笑い (Option1 at (120, 240) in Frame1), then the list, whose popup covers the
# client area's orange under it. Weston may drop a click that comes while it is still
# settling the pointer into its window (seen once in many parallel runs), so the pair
# is clicked again until the popup shows.
deadline=$((SECONDS + 30))
dropped=""
while [[ -z "$dropped" ]]; do
    ((SECONDS < deadline)) || e2e_fail "the list did not drop down"
    click_twips $((120 + 735 / 2)) $((840 + 240 + 375 / 2))
    click_twips $((120 + 4455 / 2)) $((120 + 360 / 2))
    wait_until=$((SECONDS + 3))
    while ((SECONDS < wait_until)); do
        if ! is_orange 1500 690; then
            dropped=yes
            break
        fi
        sleep 0.1
    done
done
# Entry 14 of 笑い.
xdotool key --delay 20 Home Down Down Down Down Down Down Down Down Down Down Down Down Down Return
ENTRY='（●＾＾●）'
printf '%s' "$ENTRY" >"$E2E_WORK/expected"

# expect_paste WHAT: wl-paste gives the entry.
expect_paste() {
    local deadline=$((SECONDS + 20))
    until e2e_wl_paste "$E2E_WORK/pasted" && cmp -s "$E2E_WORK/expected" "$E2E_WORK/pasted"; do
        ((SECONDS < deadline)) || e2e_fail "$1: wl-paste gives '$(cat "$E2E_WORK/pasted")', expected '$ENTRY'"
        sleep 0.1
    done
    e2e_log "ok: $1"
}
expect_paste "the chosen entry is on the clipboard"

# 終了 (Option10 at (3720, 1200) in Frame1), once the popup has closed.
deadline=$((SECONDS + 20))
until is_orange 1500 690; do
    ((SECONDS < deadline)) || e2e_fail "the list's popup did not close"
    sleep 0.1
done
click_twips $((3720 + 735 / 2)) $((840 + 1200 + 375 / 2))
e2e_wait_app_exit "a click on 終了"
# Weston offers no data-control protocol: the keeper said at once that it had nothing
# to keep, and ended.
e2e_wait_no_program_process "on weston"
! grep -q 'クリップボードの内容を終了後に残せませんでした' "$E2E_WORK/kaopita.log" ||
    e2e_fail "the program reported: $(grep 'クリップボード' "$E2E_WORK/kaopita.log")"
expect_paste "the entry can be pasted after the program has ended"

e2e_log "passed"
