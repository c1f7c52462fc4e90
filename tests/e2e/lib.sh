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
    kaopita_kill_app "$E2E_APP_PID"
    E2E_APP_PID=""
    e2e_stop_process E2E_WATCH_PID
    e2e_stop_clipboard_manager
    e2e_stop_accessibility_bus
    e2e_stop_openbox
    e2e_stop_weston
    kaopita_stop_sway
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
    kaopita_private_copy "$E2E_WORK" "$program_dir"
    kaopita_private_display "$E2E_WORK"
}

# e2e_app_environment_without NAME...: sets E2E_APP_ENVIRONMENT to the program's
# clean environment less the variables named.
e2e_app_environment_without() {
    kaopita_app_environment "$E2E_WORK"
    E2E_APP_ENVIRONMENT=()
    local variable name
    for variable in "${KAOPITA_APP_ENVIRONMENT[@]}"; do
        for name in "$@"; do
            [[ "$variable" == "$name="* ]] && continue 2
        done
        E2E_APP_ENVIRONMENT+=("$variable")
    done
}

# e2e_spawn_app LOG: starts the program of the copied folder (or E2E_APP_EXECUTABLE),
# from that folder (or from E2E_APP_CWD), in the background ($! is its process id).
# E2E_APP_EXTRA: more VARIABLE=VALUE for its environment.
E2E_APP_EXTRA=()
e2e_spawn_app() {
    if [[ -z "${E2E_APP_CWD:-}" && -z "${E2E_APP_RUNTIME+set}" && -z "${E2E_APP_EXECUTABLE:-}" ]] \
        && ((${#E2E_APP_EXTRA[@]} == 0)); then
        kaopita_spawn_app "$E2E_WORK" "$1"
        return
    fi
    # E2E_APP_RUNTIME: another runtime folder, or empty for none at all.
    e2e_app_environment_without XDG_RUNTIME_DIR
    [[ -n "${E2E_APP_RUNTIME:-}" ]] && E2E_APP_ENVIRONMENT+=(XDG_RUNTIME_DIR="$E2E_APP_RUNTIME")
    E2E_APP_ENVIRONMENT+=("${E2E_APP_EXTRA[@]}")
    (
        cd "${E2E_APP_CWD:-$E2E_WORK/program}" || exit 1
        exec env -i "${E2E_APP_ENVIRONMENT[@]}" "${E2E_APP_EXECUTABLE:-$E2E_WORK/program/kaopita}"
    ) >"$1" 2>&1 &
}

# e2e_use_test_editor: the desktop's text editor for plain text, as the user's settings
# name it, becomes one that writes down what it was asked to open.
e2e_use_test_editor() {
    cat >"$E2E_WORK/editor" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$E2E_WORK/editor.args.tmp" && mv "$E2E_WORK/editor.args.tmp" "$E2E_WORK/editor.args"
EOF
    chmod +x "$E2E_WORK/editor"
    mkdir -p "$E2E_WORK/home/.local/share/applications" "$E2E_WORK/home/.config"
    printf '[Desktop Entry]\nType=Application\nName=Test editor\nExec=%s %%f\nMimeType=text/plain;\n' \
        "$E2E_WORK/editor" >"$E2E_WORK/home/.local/share/applications/kaopita-test-editor.desktop"
    printf '[Default Applications]\ntext/plain=kaopita-test-editor.desktop\n' >"$E2E_WORK/home/.config/mimeapps.list"
}

# e2e_expect_help_opened PATH: ﾍﾙﾌﾟ > ﾍﾙﾌﾟ, the first item of the third menu, has the
# test editor (e2e_use_test_editor) open PATH.
e2e_expect_help_opened() {
    rm -f "$E2E_WORK/editor.args"
    e2e_open_menu 2
    xdotool key Return
    local deadline=$((SECONDS + 30))
    until [[ -f "$E2E_WORK/editor.args" ]]; do
        # A message box (the program's name as its title, like the main window) says the
        # help text is missing or no editor started.
        if [[ "$(e2e_window_named 'かおぴた' | wc -l)" -gt 1 ]]; then
            e2e_fail "ﾍﾙﾌﾟ > ﾍﾙﾌﾟ showed a message instead of opening the help text"
        fi
        ((SECONDS < deadline)) || e2e_fail "ﾍﾙﾌﾟ > ﾍﾙﾌﾟ started no text editor within 30s"
        sleep 0.1
    done
    [[ "$(cat "$E2E_WORK/editor.args")" == "$1" ]] ||
        e2e_fail "the editor was asked to open '$(cat "$E2E_WORK/editor.args")', not $1"
    e2e_log "ok: ﾍﾙﾌﾟ > ﾍﾙﾌﾟ opens $1 in the text editor"
}

# e2e_expect_refused PID WHAT: the copy PID, started while another runs, ends at once
# with status 0 and never shows a window.
e2e_expect_refused() {
    local pid="$1" what="$2" deadline=$((SECONDS + 20)) status=0
    while kill -0 "$pid" 2>/dev/null; do
        if [[ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" ]]; then
            kill -KILL "$pid" 2>/dev/null || true
            e2e_fail "$what showed a window"
        fi
        ((SECONDS < deadline)) || {
            kill -KILL "$pid" 2>/dev/null || true
            e2e_fail "$what still runs after 20s"
        }
        sleep 0.05
    done
    wait "$pid" || status=$?
    ((status == 0)) || e2e_fail "$what exited with status $status"
    e2e_log "ok: $what ended at once with status 0, without a window"
}

# Starts the program from its copied folder in a clean environment (no desktop
# session, theme or bus of the caller) and waits for its main window. Its output goes
# to LOG (default kaopita.log in the working folder).
# e2e_start_app [LOG]
e2e_start_app() {
    e2e_spawn_app "${1:-$E2E_WORK/kaopita.log}"
    e2e_take_app $!
}

# e2e_take_app PID: the program started as PID is the one the helpers drive; waits for
# its main window and measures it.
e2e_take_app() {
    E2E_APP_PID="$1"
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

# e2e_choose_entry GENRE_LEFT GENRE_TOP N: clicks the genre button whose left and top
# in Frame1 are given in twips, drops the list down and chooses entry N (from 1) with
# the keyboard.
e2e_choose_entry() {
    local keys=(Home) i
    e2e_click_twips $(($1 + 735 / 2)) $((840 + $2 + 375 / 2))
    e2e_click_twips $((120 + 4455 / 2)) $((120 + 360 / 2))
    e2e_wait_popup_open
    e2e_park_pointer
    for ((i = 1; i < $3; i++)); do keys+=(Down); done
    xdotool key --delay 10 "${keys[@]}" Return
    e2e_wait_popup_closed
}

# Clicks 終了 (Option10 at (3720, 1200) in Frame1) and waits for a clean exit.
e2e_exit_by_button() {
    e2e_click_twips $((3720 + 735 / 2)) $((840 + 1200 + 375 / 2))
    e2e_wait_app_exit "a click on 終了"
}

# Prints the ids of the running processes of the copied program folder's executables
# (the program and the one that keeps its clipboard), whatever they were started as;
# those below E2E_PROGRAM_TREE where it names another tree.
e2e_program_processes() {
    local exe pid
    for exe in /proc/[0-9]*/exe; do
        [[ "$(readlink "$exe" 2>/dev/null)" == "${E2E_PROGRAM_TREE:-$E2E_WORK/program}/"* ]] || continue
        pid="${exe#/proc/}"
        printf '%s\n' "${pid%/exe}"
    done
}

# e2e_wait_processes PIDS WHAT: waits until the running processes of the program (see
# e2e_program_processes) are exactly PIDS (separated by blanks), so that a new start that
# was to end at once has ended.
e2e_wait_processes() {
    local expected actual deadline=$((SECONDS + 20))
    expected="$(tr ' ' '\n' <<<"$1" | grep . | sort -n || true)"
    until actual="$(e2e_program_processes | sort -n)" && [[ "$actual" == "$expected" ]]; do
        ((SECONDS < deadline)) || e2e_fail "$2: the processes of the program are [ $(e2e_describe_processes "$actual")], expected [ $1 ]"
        sleep 0.05
    done
}

# e2e_describe_processes PIDS: each process of the list as "PID (its command line)".
e2e_describe_processes() {
    local pid
    for pid in $1; do
        printf '%s (%s) ' "$pid" "$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | sed 's/ $//')"
    done
}

# e2e_end_started_app PID WHAT: ends with SIGTERM the program that a launcher (gio, a
# desktop's shortcut) started, which is no child of this script, and waits until it is
# gone or only a zombie is left of it.
e2e_end_started_app() {
    local pid="$1" deadline=$((SECONDS + 20))
    kill -TERM "$pid"
    while [[ -e "/proc/$pid" && "$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)" != Z ]]; do
        ((SECONDS < deadline)) || e2e_fail "$2 did not end within 20s of SIGTERM"
        sleep 0.1
    done
}

# e2e_wait_no_program_process WHAT: waits until no process of the program is left.
e2e_wait_no_program_process() {
    local deadline=$((SECONDS + 20))
    while [[ -n "$(e2e_program_processes)" ]]; do
        ((SECONDS < deadline)) || e2e_fail "$1: processes of the program still run: $(e2e_program_processes | tr '\n' ' ')"
        sleep 0.05
    done
    e2e_log "ok: $1: no process of the program is left"
}

# e2e_expect_clipboard_after_exit TEXT WHAT: like e2e_expect_clipboard, once the
# program has ended.
e2e_expect_clipboard_after_exit() {
    local text="$1" what="$2" deadline=$((SECONDS + 15))
    printf '%s' "$text" >"$E2E_WORK/expected"
    until timeout 5 xclip -o -selection clipboard -t UTF8_STRING >"$E2E_WORK/clipboard" 2>/dev/null &&
        cmp -s "$E2E_WORK/expected" "$E2E_WORK/clipboard"; do
        if ((SECONDS >= deadline)); then
            od -An -tx1 "$E2E_WORK/clipboard" >&2
            e2e_fail "$what: the clipboard holds '$(cat "$E2E_WORK/clipboard")', expected '$text'"
        fi
        sleep 0.1
    done
    e2e_log "ok: $what"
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
    e2e_signal_app TERM
}

# e2e_signal_app SIGNAL: ends the program by SIGNAL (TERM, INT or HUP), each of which
# closes the main window the regular way, and checks that it exits cleanly.
e2e_signal_app() {
    kill -"$1" "$E2E_APP_PID"
    e2e_wait_app_exit "SIG$1"
}

# e2e_wait_app_exit WHAT [STATUS]: waits for the program to end after WHAT and checks
# that it exited with STATUS (default 0).
e2e_wait_app_exit() {
    local what="$1" expected="${2:-0}"
    kaopita_wait_exit "$E2E_APP_PID" 20 || e2e_fail "the program did not end within 20s of $what"
    E2E_APP_PID=""
    ((KAOPITA_EXIT_STATUS == expected)) ||
        e2e_fail "the program exited with status $KAOPITA_EXIT_STATUS after $what, expected $expected"
}

# --- Windows, menus and dialogs ----------------------------------------------------

# e2e_window_named TITLE: prints the visible windows of the program titled exactly
# TITLE. (--all: without it xdotool ignores --name next to --pid.)
e2e_window_named() {
    xdotool search --all --onlyvisible --pid "$E2E_APP_PID" --name "^$1\$" 2>/dev/null || true
}

# e2e_wait_window_named TITLE: waits for that window, sets E2E_DIALOG to its id and
# gives it the keyboard focus. With no window manager, a new window's focus would
# otherwise depend on when Qt gets round to taking it, and a closed one leaves the
# focus nowhere, so keys typed next could go astray.
e2e_wait_window_named() {
    local title="$1" deadline=$((SECONDS + 20))
    E2E_DIALOG=""
    while ((SECONDS < deadline)); do
        E2E_DIALOG="$(e2e_window_named "$title" | head -n 1)"
        if [[ -n "$E2E_DIALOG" ]]; then
            xdotool windowfocus --sync "$E2E_DIALOG" 2>/dev/null || e2e_fail "could not focus the window '$title'"
            return 0
        fi
        kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the program ended unexpectedly"
        sleep 0.05
    done
    e2e_fail "no window '$title' appeared"
}

e2e_wait_window_gone() {
    local title="$1" deadline=$((SECONDS + 20))
    while ((SECONDS < deadline)); do
        [[ -z "$(e2e_window_named "$title")" ]] && return 0
        sleep 0.05
    done
    e2e_fail "the window '$title' did not close"
}

# e2e_click_in_window ID X Y: a left click at a point of a dialog (which has no menu
# bar, so its window is its client area), given in twips.
e2e_click_in_window() {
    local x y
    x="$(e2e_round "$2 / 15 * $E2E_SCALE")"
    y="$(e2e_round "$3 / 15 * $E2E_SCALE")"
    xdotool mousemove --window "$1" "$x" "$y" click 1
}

# e2e_open_menu N: opens menu N of the menu bar (0 "ﾌｧｲﾙ", 1 "編集", 2 "ﾍﾙﾌﾟ") and
# waits for it; its first enabled item is then current, so the caller goes on with
# Down and Return. Sets E2E_POPUP to the menu's window.
e2e_open_menu() {
    local n="$1"
    # Keys that come before the menu has grabbed the keyboard go to the window with
    # the focus, which Qt passes on to the menu; after a dialog has closed, no window
    # has the focus unless it is given back here.
    xdotool windowfocus --sync "$E2E_WINDOW" 2>/dev/null || e2e_fail "could not focus the main window"
    # The first title starts at the left end of the menu bar; the others are
    # reached from it with the arrow keys, so their widths do not matter.
    xdotool mousemove --window "$E2E_WINDOW" "$(e2e_round "12 * $E2E_SCALE")" $((E2E_CLIENT_TOP / 2)) click 1
    e2e_wait_popup_open
    e2e_park_pointer
    local previous i deadline
    for ((i = 0; i < n; i++)); do
        previous="$E2E_POPUP"
        xdotool key Right
        deadline=$((SECONDS + 20))
        while ((SECONDS < deadline)); do
            E2E_POPUP="$(e2e_other_windows | head -n 1)"
            [[ -n "$E2E_POPUP" && "$E2E_POPUP" != "$previous" ]] && break
            sleep 0.05
        done
        [[ -n "$E2E_POPUP" && "$E2E_POPUP" != "$previous" ]] || e2e_fail "menu $((i + 1)) of the menu bar did not open"
    done
    # Clicked open, the first menu has no current item yet; Down makes it the first.
    ((n == 0)) && xdotool key Down
    return 0
}

# e2e_type_text TEXT: types TEXT into the text box that has the focus and checks,
# through the clipboard, that the box holds exactly TEXT. xdotool types a character
# missing from the keyboard map by mapping it to a spare key for a moment; a program
# that reads the key after the map changed back sees nothing, so a busy machine can
# lose characters. A mismatch clears the box and types again, slower.
e2e_type_text() {
    local text="$1" delay deadline
    printf '%s' "$text" >"$E2E_WORK/typed-expected"
    for delay in 60 150 400; do
        xdotool key ctrl+a BackSpace
        xdotool type --delay "$delay" "$text"
        # A marker first, so that the old clipboard cannot pass for the box's text.
        printf 'kaopita-marker-%s' "$delay" | xclip -i -selection clipboard
        xdotool key ctrl+a ctrl+c
        deadline=$((SECONDS + 5))
        while ((SECONDS < deadline)); do
            xclip -o -selection clipboard -t UTF8_STRING >"$E2E_WORK/typed" 2>/dev/null || true
            if cmp -s "$E2E_WORK/typed-expected" "$E2E_WORK/typed"; then
                return 0
            fi
            [[ -s "$E2E_WORK/typed" && "$(cat "$E2E_WORK/typed")" != kaopita-marker-* ]] && break
            sleep 0.05
        done
        e2e_log "typed '$text' with ${delay}ms between keys, the box holds '$(cat "$E2E_WORK/typed")'; again"
    done
    e2e_fail "could not type '$text' into the text box"
}

# e2e_wait_position ID X Y: waits until window ID stands at X, Y on the screen.
e2e_wait_position() {
    local id="$1" x="$2" y="$3" deadline=$((SECONDS + 20)) position=""
    while ((SECONDS < deadline)); do
        position="$(e2e_window_position "$id")"
        [[ "$position" == "$x $y" ]] && return 0
        sleep 0.05
    done
    e2e_fail "window $id stands at ${position:-nowhere}, expected $x $y"
}

# Prints "X Y", the position of window ID on the screen.
e2e_window_position() {
    xdotool getwindowgeometry --shell "$1" 2>/dev/null |
        awk -F= '$1 == "X" { x = $2 } $1 == "Y" { y = $2 } END { if (x != "") print x, y }'
}

# e2e_move_window X Y: moves the main window and waits until it stands there. With
# no window manager on the private Xvfb the outer frame is the window itself.
e2e_move_window() {
    xdotool windowmove -- "$E2E_WINDOW" "$1" "$2"
    e2e_wait_position "$E2E_WINDOW" "$1" "$2"
}

# ﾌｧｲﾙ > 表示 > 大きく: the fourth item of the first menu opens the submenu, whose
# first item is 大きく.
e2e_choose_large_size() {
    e2e_open_menu 0
    xdotool key Down Down Down Right
    local deadline=$((SECONDS + 20))
    until (($(e2e_other_windows | wc -l) == 2)); do
        ((SECONDS < deadline)) || e2e_fail "the submenu 表示 did not open"
        sleep 0.05
    done
    xdotool key Return
    e2e_wait_popup_closed
}

# --- Files -----------------------------------------------------------------------

# e2e_cp932 TEXT: prints TEXT in code page 932.
e2e_cp932() {
    printf '%s' "$1" | iconv -f UTF-8 -t CP932
}

# e2e_expect_file FILE EXPECTED_FILE WHAT: FILE holds exactly the bytes of EXPECTED_FILE.
e2e_expect_file() {
    local file="$1" expected="$2" what="$3"
    [[ -f "$file" ]] || e2e_fail "$what: there is no $file"
    if ! cmp -s "$expected" "$file"; then
        {
            printf 'expected bytes:\n'
            od -An -c "$expected"
            printf 'bytes of %s:\n' "$file"
            od -An -c "$file"
        } >&2
        e2e_fail "$what: $(basename "$file") differs"
    fi
    e2e_log "ok: $what"
}

# e2e_expect_settings TOP LEFT SIZE USERDATA WHAT: the settings file holds exactly
# the six lines the program writes, in code page 932 with CR LF.
e2e_expect_settings() {
    printf '[Top],[Left]\r\n%s,%s\r\n[Display]\r\n%s\r\n[UserDataFile]\r\n%s\r\n' "$1" "$2" "$3" "$4" |
        iconv -f UTF-8 -t CP932 >"$E2E_WORK/expected-settings"
    e2e_expect_file "$E2E_WORK/program/kaopita.ini" "$E2E_WORK/expected-settings" "$5"
}

# Prints a fingerprint of every file in the program folder: name, size, content
# and modification time to the nanosecond.
e2e_folder_state() {
    (cd "$E2E_WORK/program" && find . -type f -printf '%p %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort)
}

# --- Clipboard manager -----------------------------------------------------------

E2E_BUS_PID=""
E2E_XFCONFD_PID=""
E2E_MANAGER_PID=""

# Starts a clipboard manager on the private display: xfsettingsd (xfce4-settings),
# which owns the CLIPBOARD_MANAGER selection: Qt hands it the clipboard's text when
# the program ends. It cannot start without a session bus and reads its settings
# through xfconfd; both run privately here and keep their files in the test's home.
e2e_start_clipboard_manager() {
    local tool
    for tool in xfsettingsd dbus-daemon dbus-send python3; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/test installs it)"
    done
    local bus="$E2E_WORK/bus"
    local -a environment=(
        PATH=/usr/local/bin:/usr/bin:/bin
        HOME="$E2E_WORK/home"
        XDG_CONFIG_HOME="$E2E_WORK/home/.config"
        XDG_CACHE_HOME="$E2E_WORK/home/.cache"
        XDG_DATA_HOME="$E2E_WORK/home/.local/share"
        XDG_RUNTIME_DIR="$E2E_WORK/runtime"
        DISPLAY="$DISPLAY"
        DBUS_SESSION_BUS_ADDRESS="unix:path=$bus"
        LANG=C.UTF-8
        # No accessibility bus: nothing else is started.
        NO_AT_BRIDGE=1
        GTK_A11Y=none
    )
    env -i "${environment[@]}" dbus-daemon --session --nofork --nopidfile --address="unix:path=$bus" \
        >"$E2E_WORK/dbus.log" 2>&1 &
    E2E_BUS_PID=$!
    local deadline=$((SECONDS + 20))
    until [[ -S "$bus" ]]; do
        kill -0 "$E2E_BUS_PID" 2>/dev/null || e2e_fail "the session bus did not start: $(cat "$E2E_WORK/dbus.log")"
        ((SECONDS < deadline)) || e2e_fail "the session bus did not start within 20s"
        sleep 0.05
    done
    # The bus would start xfconfd on demand, but detached, so that nothing would reap
    # it here once it ends; started as a child of this script, it is ours to end.
    local xfconfd
    xfconfd="$(sed -n 's/^Exec=//p' /usr/share/dbus-1/services/org.xfce.Xfconf.service 2>/dev/null | head -n 1)"
    [[ -x "$xfconfd" ]] || e2e_fail "xfconfd is missing (the package xfconf)"
    env -i "${environment[@]}" "$xfconfd" >"$E2E_WORK/xfconfd.log" 2>&1 &
    E2E_XFCONFD_PID=$!
    until env -i "${environment[@]}" dbus-send --session --print-reply --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.xfce.Xfconf 2>/dev/null |
        grep -q 'boolean true'; do
        kill -0 "$E2E_XFCONFD_PID" 2>/dev/null || e2e_fail "xfconfd ended: $(cat "$E2E_WORK/xfconfd.log")"
        ((SECONDS < deadline)) || e2e_fail "xfconfd did not take its name on the bus within 20s"
        sleep 0.05
    done
    # -D: there is no window manager to wait for.
    env -i "${environment[@]}" xfsettingsd -D --replace >"$E2E_WORK/xfsettingsd.log" 2>&1 &
    E2E_MANAGER_PID=$!

    # Ready once it owns the CLIPBOARD_MANAGER selection: from then on Qt hands it the
    # clipboard when the program ends.
    deadline=$((SECONDS + 30))
    until [[ "$(e2e_selection_owner CLIPBOARD_MANAGER)" =~ ^[1-9][0-9]*$ ]]; do
        kill -0 "$E2E_MANAGER_PID" 2>/dev/null ||
            e2e_fail "xfsettingsd ended: $(cat "$E2E_WORK/xfsettingsd.log")"
        ((SECONDS < deadline)) || e2e_fail "xfsettingsd did not take the CLIPBOARD_MANAGER selection within 30s"
        sleep 0.05
    done
    e2e_log "clipboard manager xfsettingsd is ready"
}

# e2e_selection_owner NAME: prints the window that owns the selection NAME, 0 when
# none does. No command-line tool of X tells the owner of an arbitrary selection,
# so Python asks Xlib.
e2e_selection_owner() {
    python3 - "$1" <<'PYTHON'
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetSelectionOwner.restype = ctypes.c_ulong
x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
print(x11.XGetSelectionOwner(display, x11.XInternAtom(display, sys.argv[1].encode(), 0)))
PYTHON
}

e2e_stop_clipboard_manager() {
    local pid
    for pid in "$E2E_MANAGER_PID" "$E2E_XFCONFD_PID" "$E2E_BUS_PID"; do
        [[ -n "$pid" ]] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    E2E_MANAGER_PID="" E2E_XFCONFD_PID="" E2E_BUS_PID=""
}

# --- A window manager --------------------------------------------------------------

E2E_OPENBOX_PID=""

# Starts openbox on the private display and waits until it manages windows.
e2e_start_openbox() {
    command -v openbox >/dev/null || e2e_fail "openbox is missing (scripts/test installs it)"
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$E2E_WORK/home" DISPLAY="$DISPLAY" \
        XDG_CONFIG_HOME="$E2E_WORK/home/.config" openbox --sm-disable >"$E2E_WORK/openbox.log" 2>&1 &
    E2E_OPENBOX_PID=$!
    local deadline=$((SECONDS + 30))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        kill -0 "$E2E_OPENBOX_PID" 2>/dev/null || e2e_fail "openbox did not start: $(cat "$E2E_WORK/openbox.log")"
        ((SECONDS < deadline)) || e2e_fail "openbox did not take the display within 30s"
        sleep 0.05
    done
    e2e_log "openbox is ready"
}

# e2e_stop_process VAR: ends the process whose id the variable VAR holds, if any, and
# empties VAR.
e2e_stop_process() {
    local -n pid_of="$1"
    if [[ -n "$pid_of" ]]; then
        kill "$pid_of" 2>/dev/null || true
        wait "$pid_of" 2>/dev/null || true
        pid_of=""
    fi
}

e2e_stop_openbox() {
    e2e_stop_process E2E_OPENBOX_PID
}

E2E_WATCH_PID=""
E2E_STARTUP_WATCH="$(dirname "${BASH_SOURCE[0]}")/startup_watch.py"

# Starts tests/e2e/startup_watch.py on the display, which writes the launch feedback
# messages it sees into $E2E_WORK/watch.out, and waits until it watches.
e2e_start_startup_watch() {
    python3 "$E2E_STARTUP_WATCH" >"$E2E_WORK/watch.out" 2>&1 &
    E2E_WATCH_PID=$!
    local deadline=$((SECONDS + 20))
    until grep -q '^TIME ' "$E2E_WORK/watch.out"; do
        kill -0 "$E2E_WATCH_PID" 2>/dev/null || e2e_fail "the startup message watcher ended: $(cat "$E2E_WORK/watch.out")"
        ((SECONDS < deadline)) || e2e_fail "the startup message watcher did not start: $(cat "$E2E_WORK/watch.out")"
        sleep 0.05
    done
}

# e2e_window_state ID: the window's WM_STATE as its window manager set it, Normal or Iconic.
e2e_window_state() {
    xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'
}

# e2e_wait_active_window ID WHAT: waits until the window manager names window ID the
# active one.
e2e_wait_active_window() {
    local deadline=$((SECONDS + 20))
    until [[ "$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null)" == *"$(printf '0x%x' "$1")"* ]]; do
        ((SECONDS < deadline)) || e2e_fail "$2: the active window is $(xprop -root _NET_ACTIVE_WINDOW)"
        sleep 0.05
    done
}

# e2e_expect_one_main_window WHAT: one main window of the program shows, not two.
e2e_expect_one_main_window() {
    local windows
    windows="$(xdotool search --all --onlyvisible --name '^かおぴた$' 2>/dev/null | wc -l)"
    ((windows == 1)) || e2e_fail "$1: $windows main windows show"
}

# e2e_wait_window_state ID STATE WHAT: waits until the window's WM_STATE is STATE.
e2e_wait_window_state() {
    local deadline=$((SECONDS + 20))
    until [[ "$(e2e_window_state "$1")" == "$2" ]]; do
        ((SECONDS < deadline)) || e2e_fail "$3 (window state $(e2e_window_state "$1"), expected $2)"
        sleep 0.05
    done
}

# --- Wayland ---------------------------------------------------------------------

E2E_WESTON_PID=""
E2E_WAYLAND_SOCKET=kaopita-wayland

# e2e_start_weston headless|x11: starts weston with its socket in the test's runtime
# folder and waits until it takes clients. headless has no seat: no input, no
# clipboard. x11 runs as a window of the private Xvfb, at its top-left corner, its
# output 800 x 600; xdotool's input reaches weston through it.
e2e_start_weston() {
    command -v weston >/dev/null || e2e_fail "weston is missing (scripts/test installs it)"
    local -a environment=(
        PATH=/usr/local/bin:/usr/bin:/bin
        HOME="$E2E_WORK/home"
        XDG_RUNTIME_DIR="$E2E_WORK/runtime"
        LANG=C.UTF-8
    )
    local -a options=(--socket="$E2E_WAYLAND_SOCKET" --idle-time=0 --use-pixman --log="$E2E_WORK/weston.log")
    case "$1" in
    headless) options+=(--backend=headless-backend.so) ;;
    x11)
        environment+=(DISPLAY="$DISPLAY")
        options+=(--backend=x11-backend.so --width=800 --height=600)
        ;;
    *) e2e_fail "no weston backend '$1'" ;;
    esac
    env -i "${environment[@]}" weston "${options[@]}" >"$E2E_WORK/weston.out" 2>&1 &
    E2E_WESTON_PID=$!
    local deadline=$((SECONDS + 30))
    # Its desktop shell is the last thing it starts; from then on it shows clients.
    until [[ -S "$E2E_WORK/runtime/$E2E_WAYLAND_SOCKET" ]] && grep -q 'launching.*weston-desktop-shell' "$E2E_WORK/weston.log" 2>/dev/null; do
        kill -0 "$E2E_WESTON_PID" 2>/dev/null ||
            e2e_fail "weston ($1) did not start: $(cat "$E2E_WORK/weston.out" "$E2E_WORK/weston.log" 2>/dev/null)"
        ((SECONDS < deadline)) || e2e_fail "weston ($1) did not take clients within 30s"
        sleep 0.05
    done
    if [[ "$1" == x11 ]]; then
        until xwininfo -root -tree 2>/dev/null | grep -q '"Weston Compositor'; do
            ((SECONDS < deadline)) || e2e_fail "weston's window did not appear on the X display within 30s"
            sleep 0.05
        done
    fi
    e2e_log "weston ($1) is ready"
}

e2e_stop_weston() {
    e2e_stop_process E2E_WESTON_PID
}

# The command before every Wayland client's own: the compositor's user (see e2e_start_sway).
E2E_AS_USER=(env)

# e2e_start_sway [CONFIG [VARIABLE=VALUE...]]: a private headless sway (kaopita_start_sway,
# which takes the same arguments) for the program and the other Wayland clients of the
# test, which then run as sway's user, in a test folder that user owns. Sets
# E2E_WAYLAND_SOCKET and E2E_SWAY_IPC, the path of sway's command socket.
e2e_start_sway() {
    kaopita_start_sway "$E2E_WORK" "$@"
    E2E_WAYLAND_SOCKET="$KAOPITA_SWAY_SOCKET"
    local deadline=$((SECONDS + 30))
    until E2E_SWAY_IPC="$(find "$E2E_WORK/runtime" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n 1)" &&
        [[ -n "$E2E_SWAY_IPC" ]]; do
        ((SECONDS < deadline)) || e2e_fail "sway made no command socket within 30s"
        sleep 0.05
    done
    E2E_AS_USER=("${KAOPITA_AS_USER[@]}")
    e2e_log "sway is ready on $E2E_WAYLAND_SOCKET"
}

# e2e_spawn_wayland_app LOG [VARIABLE=VALUE...]: starts the program from its folder as
# a Wayland desktop starts it: XDG_SESSION_TYPE says wayland, there is no X display and
# no platform is forced, so Qt chooses its Wayland plugin itself; the variables given
# come on top. WAYLAND_DEBUG logs the protocol, which shows when the window is drawn.
# Sets E2E_APP_PID.
e2e_spawn_wayland_app() {
    local log="$1"
    shift
    e2e_app_environment_without DISPLAY QT_QPA_PLATFORM ASAN_OPTIONS
    E2E_APP_ENVIRONMENT+=(WAYLAND_DISPLAY="$E2E_WAYLAND_SOCKET" XDG_SESSION_TYPE=wayland WAYLAND_DEBUG=client "$@")
    # Qt's Wayland plugin and libwayland leave allocations behind at exit, and the
    # plugin is unloaded by then, so no suppression can name them: no leak check here.
    # The program's own code is the same as on X11, where leaks are checked.
    [[ -n "${ASAN_OPTIONS:-}" ]] && E2E_APP_ENVIRONMENT+=(ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0")
    (
        cd "$E2E_WORK/program" || exit 1
        exec "${E2E_AS_USER[@]}" env -i "${E2E_APP_ENVIRONMENT[@]}" ./kaopita
    ) >"$log" 2>&1 &
    E2E_APP_PID=$!
}

# e2e_wait_wayland_window LOG: waits until the program has drawn its window, and
# checks that it runs on Qt's Wayland plugin, not on X11.
e2e_wait_wayland_window() {
    local log="$1" deadline=$((SECONDS + 60))
    until grep -q 'xdg_toplevel@[0-9]*\.set_title' "$log" && grep -q 'ack_configure' "$log" &&
        grep -q 'attach(wl_buffer@' "$log"; do
        kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the program ended before its window showed: $(tail -n 20 "$log")"
        ((SECONDS < deadline)) || e2e_fail "the program's window did not show within 60s"
        sleep 0.1
    done
    grep -q '/libqwayland-[a-z-]*\.so' "/proc/$E2E_APP_PID/maps" || e2e_fail "the program does not run on Qt's Wayland plugin"
    ! grep -q '/libqxcb\.so' "/proc/$E2E_APP_PID/maps" || e2e_fail "the program runs on Qt's X11 plugin"
    e2e_log "ok: the program runs on Qt's Wayland plugin and has drawn its window"
}

# e2e_wayland_client COMMAND...: runs COMMAND as a Wayland client of the test's
# compositor, with no X display at all.
e2e_wayland_client() {
    e2e_app_environment_without DISPLAY QT_QPA_PLATFORM
    E2E_APP_ENVIRONMENT+=(WAYLAND_DISPLAY="$E2E_WAYLAND_SOCKET")
    "${E2E_AS_USER[@]}" env -i "${E2E_APP_ENVIRONMENT[@]}" "$@"
}

# e2e_wl_paste OUTPUT: what a Wayland client pastes from the clipboard, into OUTPUT.
e2e_wl_paste() {
    e2e_wayland_client timeout 10 wl-paste --no-newline >"$1" 2>/dev/null
}

# --- Accessibility (AT-SPI) ---------------------------------------------------------

E2E_SESSION_BUS=""
E2E_SESSION_BUS_PID=""
E2E_A11Y_LAUNCHER_PID=""
E2E_REGISTRY_PID=""
# Debian's own interpreter, the one python3-pyatspi is installed for.
E2E_ATSPI_PYTHON=/usr/bin/python3

# e2e_accessibility_environment: sets E2E_A11Y_ENVIRONMENT, what the buses, the
# registry and the probe run with: the test's display, home and session bus.
e2e_accessibility_environment() {
    E2E_A11Y_ENVIRONMENT=(
        PATH=/usr/local/bin:/usr/bin:/bin
        HOME="$E2E_WORK/home"
        XDG_RUNTIME_DIR="$E2E_WORK/runtime"
        DISPLAY="$DISPLAY"
        DBUS_SESSION_BUS_ADDRESS="$E2E_SESSION_BUS"
        LANG=C.UTF-8
        # The launcher reads its settings through GSettings; dconf would be started
        # on the bus, out of this script's reach.
        GSETTINGS_BACKEND=memory
    )
}

# Starts what a desktop session offers a screen reader, privately: a session bus, AT-SPI's
# bus launcher on it, which starts the accessibility bus, and the registry on that bus.
# The bus would start the registry on demand, detached, so that nothing here could reap
# it; it is started as a child of this script instead, before anyone asks for it.
# Qt 6.4 finds the accessibility bus only through the session bus (given the bus's
# address in AT_SPI_BUS_ADDRESS, it connects but never tells the registry it is there).
e2e_start_accessibility_bus() {
    local launcher=/usr/libexec/at-spi-bus-launcher
    local service=/usr/share/dbus-1/accessibility-services/org.a11y.atspi.Registry.service
    local tool registryd
    for tool in dbus-daemon dbus-send; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/test installs it)"
    done
    [[ -x "$launcher" ]] || e2e_fail "at-spi-bus-launcher is missing (the package at-spi2-core)"
    registryd="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$service" 2>/dev/null | head -n 1)"
    [[ -x "$registryd" ]] || e2e_fail "at-spi2-registryd is missing (the package at-spi2-core)"
    "$E2E_ATSPI_PYTHON" -c 'import pyatspi' 2>/dev/null || e2e_fail "pyatspi is missing (the package python3-pyatspi)"

    local socket="$E2E_WORK/session-bus"
    E2E_SESSION_BUS="unix:path=$socket"
    e2e_accessibility_environment
    env -i "${E2E_A11Y_ENVIRONMENT[@]}" dbus-daemon --session --nofork --nopidfile --address="$E2E_SESSION_BUS" \
        >"$E2E_WORK/session-bus.log" 2>&1 &
    E2E_SESSION_BUS_PID=$!
    local deadline=$((SECONDS + 20))
    until [[ -S "$socket" ]]; do
        kill -0 "$E2E_SESSION_BUS_PID" 2>/dev/null || e2e_fail "the session bus did not start: $(cat "$E2E_WORK/session-bus.log")"
        ((SECONDS < deadline)) || e2e_fail "the session bus did not start within 20s"
        sleep 0.05
    done

    env -i "${E2E_A11Y_ENVIRONMENT[@]}" "$launcher" >"$E2E_WORK/a11y-launcher.log" 2>&1 &
    E2E_A11Y_LAUNCHER_PID=$!
    # Asked for its address, the launcher starts the accessibility bus.
    local address=""
    until address="$(env -i "${E2E_A11Y_ENVIRONMENT[@]}" dbus-send --session --print-reply=literal \
        --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null)" && [[ "$address" == *unix:* ]]; do
        kill -0 "$E2E_A11Y_LAUNCHER_PID" 2>/dev/null ||
            e2e_fail "at-spi-bus-launcher ended: $(cat "$E2E_WORK/a11y-launcher.log")"
        ((SECONDS < deadline)) || e2e_fail "the accessibility bus did not start within 20s"
        sleep 0.05
    done
    address="$(printf '%s' "$address" | tr -d '[:space:]')"

    env -i "${E2E_A11Y_ENVIRONMENT[@]}" AT_SPI_BUS_ADDRESS="$address" "$registryd" >"$E2E_WORK/registryd.log" 2>&1 &
    E2E_REGISTRY_PID=$!
    until env -i "${E2E_A11Y_ENVIRONMENT[@]}" dbus-send --bus="$address" --print-reply --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.a11y.atspi.Registry 2>/dev/null |
        grep -q 'boolean true'; do
        kill -0 "$E2E_REGISTRY_PID" 2>/dev/null || e2e_fail "the AT-SPI registry ended: $(cat "$E2E_WORK/registryd.log")"
        ((SECONDS < deadline)) || e2e_fail "the AT-SPI registry did not take its name within 20s"
        sleep 0.05
    done
    e2e_log "accessibility bus and registry are ready"
}

# Prints the ids of the child processes of process PID.
e2e_children_of() {
    local stat
    for stat in /proc/[0-9]*/stat; do
        # The parent's id follows the state, after the parenthesised command name.
        sed -n "s/^\([0-9]*\) (.*) [A-Za-z] $1 .*/\1/p" "$stat" 2>/dev/null
    done
}

e2e_stop_accessibility_bus() {
    e2e_stop_process E2E_REGISTRY_PID
    if [[ -n "$E2E_A11Y_LAUNCHER_PID" ]]; then
        # Ended on its own, the launcher kills the accessibility bus but leaves it
        # unreaped; once the bus ends first, the launcher reaps it and ends.
        local bus
        for bus in $(e2e_children_of "$E2E_A11Y_LAUNCHER_PID"); do
            kill "$bus" 2>/dev/null || true
        done
        local deadline=$((SECONDS + 10))
        while kill -0 "$E2E_A11Y_LAUNCHER_PID" 2>/dev/null && ((SECONDS < deadline)); do
            sleep 0.05
        done
    fi
    e2e_stop_process E2E_A11Y_LAUNCHER_PID
    e2e_stop_process E2E_SESSION_BUS_PID
}

# e2e_spawn_accessible_app LOG: starts the program as e2e_spawn_app does, its
# accessibility on as a screen reader's user has it, on the test's accessibility bus.
# Sets E2E_APP_PID.
e2e_spawn_accessible_app() {
    e2e_app_environment_without
    E2E_APP_ENVIRONMENT+=(DBUS_SESSION_BUS_ADDRESS="$E2E_SESSION_BUS" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
    (
        cd "$E2E_WORK/program" || exit 1
        exec env -i "${E2E_APP_ENVIRONMENT[@]}" ./kaopita
    ) >"$1" 2>&1 &
    E2E_APP_PID=$!
}

# e2e_atspi COMMAND [ARGS...]: what the screen reader's side sees (tests/e2e/atspi_probe.py),
# found as a screen reader finds it, through the session bus.
e2e_atspi() {
    e2e_accessibility_environment
    env -i "${E2E_A11Y_ENVIRONMENT[@]}" "$E2E_ATSPI_PYTHON" "$(dirname "${BASH_SOURCE[0]}")/atspi_probe.py" "$@"
}
