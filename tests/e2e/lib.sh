# shellcheck shell=bash
# Helpers for the end-to-end tests: a private copy of the program folder, a
# private Xvfb, the real executable, real input events and the real clipboard.
# Every wait polls a condition against a deadline.

# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"

E2E_NAME="$(basename "$0" .sh)"
E2E_WORK=""
E2E_APP_PID=""
E2E_WINDOW=""
# The client area below the menu bar, in device-independent pixels (4605 x 2550 twips).
E2E_CLIENT_WIDTH=307
E2E_CLIENT_HEIGHT=170

e2e_log() {
    printf '[%s] %s\n' "$E2E_NAME" "$*" >&2
}

# Ends the test with a message, the program's output and a picture of the screen
# (kept beside the test's working folder) to show what went wrong.
e2e_fail() {
    printf '[%s] FAIL: %s\n' "$E2E_NAME" "$*" >&2
    if [[ -n "$E2E_WORK" && -s "$E2E_WORK/kaopita.log" ]]; then
        printf -- '--- output of the program ---\n' >&2
        cat "$E2E_WORK/kaopita.log" >&2
        printf -- '---\n' >&2
    fi
    if [[ -n "${DISPLAY:-}" && -n "${KAOPITA_XVFB_PID:-}" ]]; then
        local shot="$PWD/$E2E_NAME-failure.png"
        if import -window root "$shot" 2>/dev/null; then
            printf '[%s] screen at the failure: %s\n' "$E2E_NAME" "$shot" >&2
        fi
    fi
    exit 1
}

e2e_cleanup() {
    if [[ -n "$E2E_APP_PID" ]]; then
        kill -KILL "$E2E_APP_PID" 2>/dev/null || true
        wait "$E2E_APP_PID" 2>/dev/null || true
        E2E_APP_PID=""
    fi
    kaopita_stop_xvfb
    [[ -n "$E2E_WORK" ]] && rm -rf "$E2E_WORK"
}

# e2e_setup PROGRAM_DIR: copies the program folder, starts Xvfb, exports DISPLAY.
e2e_setup() {
    local program_dir="$1"
    [[ -x "$program_dir/kaopita" ]] || e2e_fail "no executable $program_dir/kaopita (build the kaopita target first)"
    local tool
    for tool in Xvfb xdotool xclip import convert; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/test installs it)"
    done
    E2E_WORK="$(mktemp -d -t kaopita-e2e.XXXXXX)"
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM HUP
    cp -r "$program_dir" "$E2E_WORK/program"
    mkdir -m 700 "$E2E_WORK/runtime" "$E2E_WORK/home"
    kaopita_start_xvfb "$E2E_WORK"
    export DISPLAY="$KAOPITA_XVFB_DISPLAY"
    unset WAYLAND_DISPLAY
}

# Starts the program from its copied folder in a clean environment (no desktop
# session, theme or bus of the caller) and waits for its main window.
e2e_start_app() {
    local -a environment=(
        PATH=/usr/local/bin:/usr/bin:/bin
        HOME="$E2E_WORK/home"
        DISPLAY="$DISPLAY"
        XDG_RUNTIME_DIR="$E2E_WORK/runtime"
        LANG=C.UTF-8
        QT_QPA_PLATFORM=xcb
    )
    local name
    for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
        [[ -n "${!name:-}" ]] && environment+=("$name=${!name}")
    done
    (
        cd "$E2E_WORK/program" || exit 1
        exec env -i "${environment[@]}" ./kaopita
    ) >"$E2E_WORK/kaopita.log" 2>&1 &
    E2E_APP_PID=$!
    E2E_WINDOW="$(kaopita_wait_window "$E2E_APP_PID" 60)" || e2e_fail "the main window did not appear"

    local width height
    width="$(xdotool getwindowgeometry --shell "$E2E_WINDOW" | sed -n 's/^WIDTH=//p')"
    height="$(xdotool getwindowgeometry --shell "$E2E_WINDOW" | sed -n 's/^HEIGHT=//p')"
    # Whatever scale Qt chose, the window is the client area's width wide.
    E2E_SCALE="$(awk -v w="$width" -v c="$E2E_CLIENT_WIDTH" 'BEGIN { printf "%.4f", w / c }')"
    # The X window holds the menu bar too; the client area is its bottom part.
    E2E_CLIENT_TOP=$((height - $(e2e_round "$E2E_CLIENT_HEIGHT * $E2E_SCALE")))
    ((E2E_CLIENT_TOP > 0)) || e2e_fail "main window ${width}x${height} has no room for a menu bar above the client area"
    e2e_log "main window $E2E_WINDOW: ${width}x${height}, scale $E2E_SCALE, client area from y=$E2E_CLIENT_TOP"
}

e2e_round() {
    awk "BEGIN { printf \"%d\", ($1) + 0.5 }"
}

# e2e_click_twips X Y: a left click at a point of the client area given in twips.
e2e_click_twips() {
    local x y
    x="$(e2e_round "$1 / 15 * $E2E_SCALE")"
    y=$((E2E_CLIENT_TOP + $(e2e_round "$2 / 15 * $E2E_SCALE")))
    xdotool mousemove --window "$E2E_WINDOW" "$x" "$y" click 1
}

# Moves the pointer off the program's windows, so hovering highlights no entry.
e2e_park_pointer() {
    xdotool mousemove 1270 1010
}

# Prints the visible windows of the program other than the main window.
e2e_other_windows() {
    xdotool search --onlyvisible --pid "$E2E_APP_PID" 2>/dev/null | grep -vx "$E2E_WINDOW" || true
}

# Waits for the list's popup; sets E2E_POPUP.
e2e_wait_popup_open() {
    local deadline=$((SECONDS + 20))
    E2E_POPUP=""
    while ((SECONDS < deadline)); do
        E2E_POPUP="$(e2e_other_windows | head -n 1)"
        [[ -n "$E2E_POPUP" ]] && return 0
        kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the program ended unexpectedly"
        sleep 0.05
    done
    e2e_fail "the list did not drop down"
}

e2e_wait_popup_closed() {
    local deadline=$((SECONDS + 20))
    while ((SECONDS < deadline)); do
        [[ -z "$(e2e_other_windows)" ]] && return 0
        sleep 0.05
    done
    e2e_fail "the list's popup did not close"
}

# e2e_expect_clipboard TEXT WHAT: waits until another process reads exactly the
# UTF-8 bytes of TEXT from the clipboard.
e2e_expect_clipboard() {
    local text="$1" what="$2"
    printf '%s' "$text" >"$E2E_WORK/expected"
    local deadline=$((SECONDS + 15))
    while ((SECONDS < deadline)); do
        if xclip -o -selection clipboard -t UTF8_STRING >"$E2E_WORK/clipboard" 2>/dev/null &&
            cmp -s "$E2E_WORK/expected" "$E2E_WORK/clipboard"; then
            e2e_log "ok: $what"
            return 0
        fi
        kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the program ended unexpectedly"
        sleep 0.1
    done
    {
        printf 'expected bytes:\n'
        od -An -tx1 "$E2E_WORK/expected"
        printf 'clipboard bytes:\n'
        od -An -tx1 "$E2E_WORK/clipboard"
    } >&2
    e2e_fail "$what: clipboard holds '$(cat "$E2E_WORK/clipboard")', expected '$text'"
}

# Prints "TOP HEIGHT" of the highlighted row of the open popup: the longest run of
# pixel rows much darker than the popup's usual background.
e2e_highlighted_row() {
    local shot="$E2E_WORK/popup.png"
    kaopita_screenshot_window "$E2E_POPUP" "$shot" 20 || e2e_fail "no picture of the list's popup"
    # One average grey value per pixel row of the popup.
    convert "$shot" -scale '1x!' -colorspace gray -depth 8 txt:- |
        sed -n 's/^0,\([0-9]*\): *(\([0-9.]*\).*/\1 \2/p' >"$E2E_WORK/rows"
    local median
    median="$(cut -d' ' -f2 "$E2E_WORK/rows" | sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }')"
    [[ -n "$median" ]] || e2e_fail "could not read the picture of the list's popup"
    awk -v median="$median" '
        $2 < median * 0.75 {
            if (run == 0) start = $1
            run++
            if (run > best) { best = run; top = start }
            next
        }
        { run = 0 }
        END { if (best > 0) printf "%d %d\n", top, best }' "$E2E_WORK/rows"
}

# Ends the program the way the desktop does on logout (SIGTERM closes the main
# window normally) and checks that it exits cleanly.
e2e_stop_app() {
    kill -TERM "$E2E_APP_PID"
    local deadline=$((SECONDS + 20))
    while kill -0 "$E2E_APP_PID" 2>/dev/null && ((SECONDS < deadline)); do
        sleep 0.1
    done
    kill -0 "$E2E_APP_PID" 2>/dev/null && e2e_fail "the program did not end within 20s of SIGTERM"
    local status=0
    wait "$E2E_APP_PID" || status=$?
    E2E_APP_PID=""
    ((status == 0)) || e2e_fail "the program exited with status $status after SIGTERM"
}
