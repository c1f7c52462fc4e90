#!/usr/bin/env bash
# On weston Qt draws the title bar itself, with minimise, maximise and close whatever the
# window's flags. A click on maximise leaves the program running at its fixed size (the
# compositor would otherwise end it for a surface that doesn't fill the maximised state);
# minimise and close keep working, and a close writes the settings.
# Usage: test_wayland_title_bar.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"
e2e_start_weston x11
ORANGE='#FFC080'

# client_area: prints "WIDTH HEIGHT X Y" of the client area's orange on weston's screen.
client_area() {
    import -window root "$E2E_WORK/screen.png" 2>/dev/null || return 0
    convert "$E2E_WORK/screen.png" -fill black +opaque "$ORANGE" -fill white -opaque "$ORANGE" \
        -trim -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+' || true
}

WHOLE_AREA='^30[0-9] 1[5-7][0-9] [0-9]+ [0-9]+$'

# wait_client_area WHAT: waits until the whole client area (307 x 170 less its two top
# lines) shows; sets AREA_X, AREA_Y to its top-left corner.
wait_client_area() {
    local deadline=$((SECONDS + 30)) area=""
    until [[ "$area" =~ $WHOLE_AREA ]]; do
        kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "$1: the program ended: $(grep -i error "$E2E_WORK/kaopita.log" | tail -n 3)"
        ((SECONDS < deadline)) || e2e_fail "$1: no client area of its fixed size on weston's screen (found: '$area')"
        area="$(client_area)"
        sleep 0.1
    done
    read -r _ _ AREA_X AREA_Y <<<"$area"
    AREA_Y=$((AREA_Y - 2))
}

# title_bar_click FROM_RIGHT: clicks the title bar FROM_RIGHT pixels left of the window's
# right edge, halfway down the bar. Qt's title bar is 30 pixels high and its border 3 wide;
# the window's height comes from the geometry it last gave the compositor.
title_bar_click() {
    local geometry width height
    geometry="$(grep -o 'xdg_surface@[0-9]*\.set_window_geometry(0, 0, [0-9]*, [0-9]*)' "$E2E_WORK/kaopita.log" | tail -n 1)"
    [[ -n "$geometry" ]] || e2e_fail "the program gave weston no window geometry"
    width="$(sed 's/.*(0, 0, \([0-9]*\), \([0-9]*\))/\1/' <<<"$geometry")"
    height="$(sed 's/.*(0, 0, \([0-9]*\), \([0-9]*\))/\2/' <<<"$geometry")"
    local left=$((AREA_X - 3)) top=$((AREA_Y - (height - 3 - E2E_CLIENT_HEIGHT)))
    # Weston follows the pointer only once it has entered weston's window.
    xdotool mousemove 1270 1010
    xdotool mousemove $((left + width - $1)) $((top + 15)) click 1
}

# Buttons of 18 pixels, 8 from the right edge and 5 apart: close, maximise, minimise.
CLOSE=17 MAXIMISE=40 MINIMISE=63

e2e_spawn_wayland_app "$E2E_WORK/kaopita.log"
e2e_wait_wayland_window "$E2E_WORK/kaopita.log"
wait_client_area "at the start"

toplevels() {
    grep -c 'xdg_surface@[0-9]*\.get_toplevel(' "$E2E_WORK/kaopita.log" || true
}
before="$(toplevels)"
title_bar_click "$MAXIMISE"
# The window is shown anew at its own size: a new toplevel, drawn. Meanwhile the pointer
# moves over the genre buttons, whose hover makes the window draw again: a maximised state
# taken with the window's fixed size would end the program at that frame.
deadline=$((SECONDS + 30))
hover=0
until (($(toplevels) > before)); do
    xdotool mousemove $((AREA_X + 10 + hover % 280)) $((AREA_Y + 80))
    hover=$((hover + 47))
    kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "a click on maximise ended the program: $(grep -i 'error' "$E2E_WORK/kaopita.log" | tail -n 3)"
    ((SECONDS < deadline)) || e2e_fail "a click on maximise changed nothing that shows (did the click miss?)"
    sleep 0.1
done
wait_client_area "after a click on maximise"
! grep -q 'does not match the configured' "$E2E_WORK/kaopita.log" || e2e_fail "weston reported a protocol error"
e2e_log "ok: a click on maximise leaves the window at its fixed size, the program running"

title_bar_click "$MINIMISE"
deadline=$((SECONDS + 30))
while [[ "$(client_area)" =~ $WHOLE_AREA ]]; do
    kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "a click on minimise ended the program"
    ((SECONDS < deadline)) || e2e_fail "a click on minimise left the window on the screen"
    sleep 0.1
done
kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "a click on minimise ended the program"
e2e_log "ok: minimise hides the window"
e2e_stop_app

rm -f "$E2E_WORK/program/kaopita.ini"
e2e_spawn_wayland_app "$E2E_WORK/kaopita.log"
e2e_wait_wayland_window "$E2E_WORK/kaopita.log"
wait_client_area "at the second start"
title_bar_click "$CLOSE"
e2e_wait_app_exit "a click on close"
[[ -f "$E2E_WORK/program/kaopita.ini" ]] || e2e_fail "a click on close wrote no settings"
e2e_log "ok: close ends the program and writes the settings"

e2e_log "passed"
