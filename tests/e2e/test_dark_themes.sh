#!/usr/bin/env bash
# Under Plasma's Breeze Dark (Qt reads kdeglobals itself) and GNOME's Adwaita dark (Qt's GTK
# platform theme) the captions the system draws on the window's orange, the half-width
# box's and the genre frame's, still read on it: a contrast of at least 4.5 to 1 (WCAG AA)
# in the drawn pixels. The menu bar, which is wholly the system's, follows the dark theme.
# Usage: test_dark_themes.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"
[[ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platformthemes/libqgtk3.so ]] ||
    ls /usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so >/dev/null 2>&1 ||
    e2e_fail "Qt's GTK platform theme is missing (qt6-gtk-platformtheme; scripts/test installs it)"

mkdir -p "$E2E_WORK/home/.config"
# Breeze Dark's colours, as Plasma writes them.
cat >"$E2E_WORK/home/.config/kdeglobals" <<'KDEGLOBALS'
[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252
[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252
[Colors:View]
BackgroundNormal=35,38,41
ForegroundNormal=252,252,252
ForegroundInactive=161,169,177
[Colors:Window]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252
ForegroundInactive=161,169,177
KDEGLOBALS

# max_contrast SHOT WIDTH HEIGHT X Y: the strongest contrast to #FFC080 of any pixel in
# that area of the picture, in hundredths.
max_contrast() {
    convert "$1" -crop "$2x$3+$4+$5" +repage -depth 8 txt:- 2>/dev/null | awk -F'[(),]+' '
        function channel(v) { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ^ 2.4 }
        function lum(r, g, b) { return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b) }
        BEGIN { ground = lum(255, 192, 128); best = 1 }
        /^[0-9]/ {
            l = lum($2, $3, $4)
            c = l > ground ? (l + 0.05) / (ground + 0.05) : (ground + 0.05) / (l + 0.05)
            if (c > best) best = c
        }
        END { printf "%d\n", best * 100 }'
}

# px TWIPS: device pixels of a length in twips.
px() {
    e2e_round "$1 / 15 * $E2E_SCALE"
}

# check_theme NAME VARIABLE=VALUE...: starts the program with those variables and checks
# its picture.
check_theme() {
    local name="$1"
    shift
    E2E_APP_EXTRA=(XDG_RUNTIME_DIR="$E2E_WORK/runtime" XDG_CONFIG_HOME="$E2E_WORK/home/.config" "$@")
    e2e_start_app
    local shot="$E2E_WORK/$name.png"
    kaopita_screenshot_window "$E2E_WINDOW" "$shot" 30 || e2e_fail "$name: no picture of the window"

    # The menu bar, above the client area, is the theme's: dark.
    local menu
    menu="$(convert "$shot" -crop "300x$((E2E_CLIENT_TOP - 2))+0+0" +repage -colorspace gray -format '%[fx:int(mean*255)]' info:)"
    ((menu < 100)) || e2e_fail "$name: the menu bar is not dark (grey $menu): the theme did not take"

    # Check1's caption, right of its box; Frame1's title, at the frame's top left.
    local box caption title
    box="$(max_contrast "$shot" "$(px 1755)" "$(px 180)" "$(px 2700)" $((E2E_CLIENT_TOP + $(px 600))))"
    title="$(max_contrast "$shot" "$(px 1200)" "$(px 240)" "$(px 60)" $((E2E_CLIENT_TOP + $(px 840))))"
    caption="$(printf 'Check1 %d.%02d:1, Frame1 %d.%02d:1' $((box / 100)) $((box % 100)) $((title / 100)) $((title % 100)))"
    ((box >= 450 && title >= 450)) || e2e_fail "$name: a caption does not read on the orange: $caption"
    e2e_log "ok: $name: menu bar dark (grey $menu), $caption"
    e2e_stop_app
}

check_theme breeze-dark XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5
check_theme adwaita-dark XDG_CURRENT_DESKTOP=GNOME QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark NO_AT_BRIDGE=1

e2e_log "passed"
