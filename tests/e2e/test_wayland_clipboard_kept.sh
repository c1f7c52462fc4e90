#!/usr/bin/env bash
# On sway, as on every compositor built on wlroots, a copy lives only as long as the
# client that made it; sway offers the data-control protocol, through which a process of
# the program's own, without a window, keeps the copy after the program has ended, until
# another client copies. It never takes the place of a newer copy. Sway runs headless,
# as an ordinary user, the program on Qt's Wayland plugin, driven by wtype.
# Usage: test_wayland_clipboard_kept.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"
for tool in wl-copy wl-paste wtype; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/test installs it)"
done
e2e_start_sway

# expect_paste TEXT WHAT: wl-paste gives TEXT.
expect_paste() {
    local deadline=$((SECONDS + 20))
    printf '%s' "$1" >"$E2E_WORK/expected"
    until e2e_wl_paste "$E2E_WORK/pasted" && cmp -s "$E2E_WORK/expected" "$E2E_WORK/pasted"; do
        ((SECONDS < deadline)) || e2e_fail "$2: wl-paste gives '$(head -c 40 "$E2E_WORK/pasted")' ($(wc -c <"$E2E_WORK/pasted") bytes), expected '${1:0:40}' (${#1} characters)"
        sleep 0.1
    done
    e2e_log "ok: $2"
}

# wl_copy TEXT: another client copies TEXT, and keeps serving it in the background.
wl_copy() {
    e2e_wayland_client wl-copy -- "$1" 2>/dev/null
    expect_paste "$1" "another client copied '$1'"
}

# start_and_copy LOG: the program on sway; Tab reaches 笑い, Space presses it, two
# Shift+Tab lead back to the list, Down copies its first entry.
ENTRY='(^o^)'
start_and_copy() {
    e2e_spawn_wayland_app "$1" QT_QPA_PLATFORM=wayland
    e2e_wait_wayland_window "$1"
    e2e_wayland_client wtype -s 1500 -k Tab -s 300 -k space -s 400 -M shift -k Tab -m shift \
        -s 300 -M shift -k Tab -m shift -s 300 -k Down
    expect_paste "$ENTRY" "the program copied the entry"
}

# expect_no_failure LOG: the program reported no failure to keep the copy.
expect_no_failure() {
    ! grep -q 'クリップボードの内容を終了後に残せませんでした' "$1" ||
        e2e_fail "the program reported: $(grep 'クリップボード' "$1")"
}

start_and_copy "$E2E_WORK/kaopita.log"
e2e_signal_app TERM
expect_no_failure "$E2E_WORK/kaopita.log"
expect_paste "$ENTRY" "the entry can be pasted after the program has ended"
keeper="$(e2e_program_processes)"
[[ "$keeper" =~ ^[0-9]+$ ]] || e2e_fail "expected one process serving the clipboard, found: [ $(tr '\n' ' ' <<<"$keeper")]"
[[ "$(readlink "/proc/$keeper/exe")" == "$E2E_WORK/program/kaopita-clipboard" ]] ||
    e2e_fail "the clipboard is served by $(readlink "/proc/$keeper/exe")"
[[ "$(tr '\0' '\n' <"/proc/$keeper/cmdline" | head -n 1)" == kaopita-clipboard ]] ||
    e2e_fail "the keeper's command line is $(tr '\0' ' ' <"/proc/$keeper/cmdline")"
e2e_wayland_client timeout 10 wl-paste --list-types >"$E2E_WORK/types"
for type in 'text/plain;charset=utf-8' text/plain UTF8_STRING TEXT; do
    grep -qxF "$type" "$E2E_WORK/types" || e2e_fail "the kept copy offers no $type: $(tr '\n' ' ' <"$E2E_WORK/types")"
    e2e_wayland_client timeout 10 wl-paste --no-newline --type "$type" >"$E2E_WORK/pasted"
    [[ "$(cat "$E2E_WORK/pasted")" == "$ENTRY" ]] || e2e_fail "$type pastes '$(cat "$E2E_WORK/pasted")'"
done
e2e_log "ok: kaopita-clipboard serves the entry as text/plain;charset=utf-8, text/plain, UTF8_STRING and TEXT"

wl_copy 'copied later'
e2e_wait_no_program_process "after another client copied"
expect_paste 'copied later' "the later copy stays on the clipboard"

# A copy made while the program still runs is newer than the program's own.
start_and_copy "$E2E_WORK/second.log"
wl_copy 'copied before the end'
e2e_signal_app TERM
expect_no_failure "$E2E_WORK/second.log"
e2e_wait_no_program_process "after an end that found a newer copy"
expect_paste 'copied before the end' "a copy made before the program's end is not replaced"

# The keeper by itself, handed a text as the program hands it over, against what
# the clipboard holds: it takes over only from the very same text.
mkfifo "$E2E_WORK/answer"
# keeper_answer TEXT: starts a keeper for TEXT and prints its one-byte answer (none
# when it failed). A keeper that serves outlives the call, which holds none of its output.
keeper_answer() {
    (printf '0\n%s' "$1" | e2e_wayland_client "$E2E_WORK/program/kaopita-clipboard" --wayland \
        >"$E2E_WORK/answer" 2>>"$E2E_WORK/keeper.log") >/dev/null &
    timeout 20 head -c 1 "$E2E_WORK/answer" || true
}
# case_of NAME HELD ANSWER: the clipboard holds HELD (a text, "" for nothing at all, or
# "<image>" for a picture only), a keeper is handed ENTRY, and answers ANSWER.
case_of() {
    local name="$1" held="$2" expected="$3" answer
    case "$held" in
    '') e2e_wayland_client wl-copy --clear 2>/dev/null ;;
    '<image>') printf '\x89PNG\r\n' | e2e_wayland_client wl-copy --type image/png 2>/dev/null ;;
    *) wl_copy "$held" ;;
    esac
    answer="$(keeper_answer "$ENTRY")"
    [[ "$answer" == "$expected" ]] ||
        e2e_fail "$name: the keeper answered '$answer', expected '$expected': $(cat "$E2E_WORK/keeper.log")"
    if [[ "$expected" == 1 ]]; then
        [[ -n "$(e2e_program_processes)" ]] || e2e_fail "$name: the keeper answered that it serves, and ended"
        expect_paste "$ENTRY" "$name: the keeper took over"
    else
        e2e_wait_no_program_process "$name: the keeper had nothing to keep"
        [[ "$held" == '' || "$held" == '<image>' ]] || expect_paste "$held" "$name: the other text stays"
    fi
}
case_of "the very same text" "$ENTRY" 1
case_of "a text that begins with the entry" "$ENTRY/" 0
case_of "a text the entry begins with" "${ENTRY%)}" 0
case_of "nothing on the clipboard" "" 0
case_of "a picture, no text" "<image>" 0
e2e_wait_no_program_process "once the last copy replaced the kept one"

# Texts larger than a pipe holds are compared, and served, in pieces: the same large
# text is taken over and pasted whole; one that differs in its last byte is left alone.
LARGE="$(head -c 300000 /dev/zero | tr '\0' 'x')"
for held in "$LARGE(^o^)" "$LARGE(^o^]"; do
    printf '%s' "$held" | e2e_wayland_client wl-copy --type 'text/plain;charset=utf-8' 2>/dev/null
    expect_paste "$held" "another client copied a text of ${#held} bytes"
    answer="$(keeper_answer "$LARGE(^o^)")"
    if [[ "$held" == "$LARGE(^o^)" ]]; then
        [[ "$answer" == 1 ]] || e2e_fail "the same large text: the keeper answered '$answer': $(cat "$E2E_WORK/keeper.log")"
        expect_paste "$held" "a large text is taken over and pasted whole"
    else
        [[ "$answer" == 0 ]] || e2e_fail "a large text differing at its end: the keeper answered '$answer'"
        e2e_wait_no_program_process "a large text differing at its end is left alone"
    fi
done

e2e_log "passed"
