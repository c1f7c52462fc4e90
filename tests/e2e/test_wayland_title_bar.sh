#!/usr/bin/env bash
# On weston Qt draws the title bar itself, with minimise, maximise and close whatever the
# window's flags. A click on maximise, of the main window or of a dialog, leaves the
# program running at the window's fixed size (the compositor would otherwise end it for a
# surface that doesn't fill the maximised state); minimise and close keep working, and a
# close writes the settings.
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

# geometry SURFACE: "WIDTH HEIGHT" the program last gave the compositor for the xdg_surface
# SURFACE (a number), title bar and border included.
geometry() {
    grep -o "xdg_surface@$1\.set_window_geometry(0, 0, [0-9]*, [0-9]*)" "$E2E_WORK/kaopita.log" | tail -n 1 |
        sed 's/.*(0, 0, \([0-9]*\), \([0-9]*\))/\1 \2/'
}

# title_bar_click LEFT TOP WIDTH FROM_RIGHT: clicks the title bar of the window whose
# surface, WIDTH wide, has its top-left corner at LEFT, TOP on the screen, FROM_RIGHT pixels
# left of its right edge, halfway down the bar. Qt's title bar is 30 pixels high, its border 3.
title_bar_click() {
    # Weston follows the pointer only once it has entered weston's window.
    xdotool mousemove 1270 1010
    xdotool mousemove $(($1 + $3 - $4)) $(($2 + 15)) click 1
}

# Buttons of 18 pixels, 8 from the right edge and 5 apart: close, maximise, minimise.
CLOSE=17 MAXIMISE=40 MINIMISE=63

e2e_spawn_wayland_app "$E2E_WORK/kaopita.log"
e2e_wait_wayland_window "$E2E_WORK/kaopita.log"
wait_client_area "at the start"

MAIN_SURFACE="$(grep -o 'xdg_surface@[0-9]*\.set_window_geometry' "$E2E_WORK/kaopita.log" | head -n 1 | sed 's/xdg_surface@\([0-9]*\).*/\1/')"
[[ -n "$MAIN_SURFACE" ]] || e2e_fail "the program gave weston no window geometry"
read -r MAIN_WIDTH MAIN_HEIGHT <<<"$(geometry "$MAIN_SURFACE")"
# main_title_bar_click FROM_RIGHT: a click on the main window's title bar.
main_title_bar_click() {
    title_bar_click $((AREA_X - 3)) $((AREA_Y - (MAIN_HEIGHT - 3 - E2E_CLIENT_HEIGHT))) "$MAIN_WIDTH" "$1"
}

# refuse_maximise WHAT SURFACE HOVER_X HOVER_Y: after a click on the window's maximise (the
# log had MARK lines before it), the window is maximised for a moment and turned back at
# once: the program asked to leave the maximised state and gave the window its own size again. Meanwhile the pointer moves about
# the point given, over controls whose hover makes the window draw again: a maximised state
# kept at the window's fixed size would end the program at that frame.
refuse_maximise() {
    local what="$1" surface="$2" size lines="$MARK" deadline=$((SECONDS + 30)) hover=0
    size="$(geometry "$surface")"
    until grep -q 'unset_maximized()' <(tail -n +"$lines" "$E2E_WORK/kaopita.log") &&
        [[ "$(geometry "$surface")" == "$size" ]] &&
        grep -q "xdg_surface@$surface\.set_window_geometry(0, 0, [0-9]*, [0-9]*)" <(tail -n +"$lines" "$E2E_WORK/kaopita.log"); do
        xdotool mousemove $(($3 + hover % 60)) "$4"
        hover=$((hover + 17))
        kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "a click on $what's maximise ended the program: $(grep -i 'error' "$E2E_WORK/kaopita.log" | tail -n 3)"
        ((SECONDS < deadline)) || e2e_fail "a click on $what's maximise was not turned back (did the click miss?)"
        sleep 0.1
    done
    ! grep -q 'does not match the configured' "$E2E_WORK/kaopita.log" || e2e_fail "weston reported a protocol error"
}

MARK="$(wc -l <"$E2E_WORK/kaopita.log")"
main_title_bar_click "$MAXIMISE"
refuse_maximise "the main window" "$MAIN_SURFACE" $((AREA_X + 10)) $((AREA_Y + 80))
wait_client_area "after a click on maximise"
e2e_log "ok: a click on the main window's maximise leaves it at its fixed size, the program running"

# The register dialog, from 編集 (the second title of the menu bar, 18 pixels above the
# client area) > its first item.
lines="$(wc -l <"$E2E_WORK/kaopita.log")"
xdotool mousemove $((AREA_X + 60)) $((AREA_Y - 9)) click 1
deadline=$((SECONDS + 30))
until grep -q 'xdg_surface@[0-9]*\.get_popup(' <(tail -n +"$lines" "$E2E_WORK/kaopita.log"); do
    ((SECONDS < deadline)) || e2e_fail "the menu 編集 did not open"
    sleep 0.1
done
xdotool mousemove $((AREA_X + 80)) $((AREA_Y + 12)) click 1
until grep -q 'set_title("かおぴた - 新規登録")' "$E2E_WORK/kaopita.log"; do
    ((SECONDS < deadline)) || e2e_fail "the register dialog did not open"
    sleep 0.1
done
DIALOG_SURFACE="$(grep -o 'xdg_surface@[0-9]*\.set_window_geometry' "$E2E_WORK/kaopita.log" | sed 's/xdg_surface@\([0-9]*\).*/\1/' |
    grep -vx "$MAIN_SURFACE" | tail -n 1)"
read -r DIALOG_WIDTH _ <<<"$(geometry "$DIALOG_SURFACE")"
# Its client area: the orange piece as wide as the dialog less its border.
dialog=""
until [[ -n "$dialog" ]]; do
    ((SECONDS < deadline)) || e2e_fail "the register dialog did not show"
    import -window root "$E2E_WORK/screen.png" 2>/dev/null &&
        dialog="$(convert "$E2E_WORK/screen.png" -fill black +opaque "$ORANGE" -fill white -opaque "$ORANGE" \
            -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
            sed -n "s/^ *[0-9]*: $((DIALOG_WIDTH - 6))x[0-9]*+\([0-9]*\)+\([0-9]*\) .*srgb(255,255,255)\$/\1 \2/p" | head -n 1)" || true
    sleep 0.1
done
read -r DIALOG_X DIALOG_Y <<<"$dialog"
MARK="$(wc -l <"$E2E_WORK/kaopita.log")"
title_bar_click $((DIALOG_X - 3)) $((DIALOG_Y - 30)) "$DIALOG_WIDTH" "$MAXIMISE"
# Over its text box and buttons.
refuse_maximise "the register dialog" "$DIALOG_SURFACE" $((DIALOG_X + 20)) $((DIALOG_Y + 80))
e2e_log "ok: a click on the register dialog's maximise leaves it at its fixed size, the program running"
# キャンセル (Command2 at (1920, 1080), 1215 x 375 in the dialog's client area).
xdotool mousemove $((DIALOG_X + (1920 + 1215 / 2) / 15)) $((DIALOG_Y + (1080 + 375 / 2) / 15)) click 1
until grep -q 'xdg_toplevel@[0-9]*\.destroy()' "$E2E_WORK/kaopita.log"; do
    ((SECONDS < deadline)) || e2e_fail "the register dialog did not close"
    sleep 0.1
done
wait_client_area "after the register dialog"

main_title_bar_click "$MINIMISE"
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
read -r MAIN_WIDTH MAIN_HEIGHT <<<"$(geometry "$MAIN_SURFACE")"
main_title_bar_click "$CLOSE"
e2e_wait_app_exit "a click on close"
[[ -f "$E2E_WORK/program/kaopita.ini" ]] || e2e_fail "a click on close wrote no settings"
e2e_log "ok: close ends the program and writes the settings"

e2e_log "passed"
