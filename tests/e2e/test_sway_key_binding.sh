#!/usr/bin/env bash
# A key bound to the program with the README's lines for sway, in a headless sway, the key
# pressed through a virtual keyboard (wtype): the first press starts the program, and a
# press while another window has the focus gives the focus back to the running copy's
# window, the new start ending without a window. (Sway 1.7's exec hands the new start no
# activation token, so the binding asks for the focus itself.)
# Sway refuses to run as root, so the compositor and every client run as nobody, in a test
# folder that nobody owns.
# Usage: test_sway_key_binding.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
for tool in swaymsg wtype weston-flower; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/test installs it)"
done
e2e_setup "$1"
trap 'kill_program; e2e_cleanup' EXIT
# The copies of the program, which the key started: none is a child of this script.
kill_program() {
    local pid
    for pid in $(e2e_program_processes); do
        kill -KILL "$pid" 2>/dev/null || true
    done
}

# The README's lines, word for word; the program folder is on the session's PATH as
# /usr/bin is for the package.
cat >"$E2E_WORK/binding.config" <<'EOF'
set $mod Mod4
bindsym $mod+period exec kaopita; [app_id="org.example.Kaopita"] focus
EOF
# As a Wayland session starts sway; the sanitizers' options reach the program, less the
# leak check (Qt's Wayland plugin leaves allocations behind at exit, as on weston).
environment=(
    PATH="$E2E_WORK/program:/usr/local/bin:/usr/bin:/bin"
    HOME="$E2E_WORK/home"
    XDG_RUNTIME_DIR="$E2E_WORK/runtime"
    XDG_SESSION_TYPE=wayland
    LANG=C.UTF-8
)
[[ -n "${ASAN_OPTIONS:-}" ]] && environment+=(ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0")
[[ -n "${UBSAN_OPTIONS:-}" ]] && environment+=(UBSAN_OPTIONS="$UBSAN_OPTIONS")
e2e_start_sway "$E2E_WORK/binding.config" "${environment[@]}"
socket="$E2E_WAYLAND_SOCKET"
ipc="$E2E_SWAY_IPC"
# The programs sway starts write into its log: a failure shows it as the program's output.
ln -s sway.log "$E2E_WORK/kaopita.log"
FLOWER_PID=""

client() {
    "${E2E_AS_USER[@]}" env -i "${environment[@]}" WAYLAND_DISPLAY="$socket" SWAYSOCK="$ipc" "$@"
}
# Prints "PID APP_ID" of the window that has the focus, and "PID APP_ID" of every other
# window on lines of their own, after a line "--".
windows() {
    client swaymsg -t get_tree | python3 -c '
import json, sys
focused, others = [], []
def walk(node):
    if node.get("pid"):
        (focused if node["focused"] else others).append("%d %s" % (node["pid"], node.get("app_id")))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))
print("\n".join(focused + ["--"] + others))'
}
# wait_focused APP_ID WHAT: waits until a window of APP_ID has the focus; sets FOCUSED to
# its process.
wait_focused() {
    local deadline=$((SECONDS + 30))
    until FOCUSED="$(windows | sed -n "1s/^\([0-9]*\) $1\$/\1/p")" && [[ -n "$FOCUSED" ]]; do
        ((SECONDS < deadline)) || e2e_fail "$2 (windows: $(windows | tr '\n' ' '))"
        sleep 0.1
    done
}
press() {
    client wtype -M logo -k period -m logo || e2e_fail "wtype could not press the key"
}

press
wait_focused org.example.Kaopita "the key started no window of the program"
E2E_APP_PID="$FOCUSED"
[[ "$(readlink "/proc/$E2E_APP_PID/exe")" == "$E2E_WORK/program/kaopita" ]] ||
    e2e_fail "the key started $(readlink "/proc/$E2E_APP_PID/exe")"
e2e_log "ok: the key starts the program, whose window has the focus"

(exec "${E2E_AS_USER[@]}" env -i "${environment[@]}" WAYLAND_DISPLAY="$socket" weston-flower) >"$E2E_WORK/flower.log" 2>&1 &
# shellcheck disable=SC2034  # e2e_stop_process ends it by the variable's name
FLOWER_PID=$!
wait_focused org.freedesktop.weston.flower "another window did not take the focus"

press
wait_focused org.example.Kaopita "the key left the focus on the other window"
[[ "$FOCUSED" == "$E2E_APP_PID" ]] || e2e_fail "the focus went to another copy, $FOCUSED"
e2e_wait_processes "$E2E_APP_PID" "after the second press"
count="$(windows | grep -c ' org.example.Kaopita$' || true)"
((count == 1)) || e2e_fail "the key left $count windows of the program"
e2e_log "ok: the key gives the focus back to the running copy, and the new start ends"

# The program is ended by the cleanup: how it exits on Wayland is not this test's matter
# (Qt 6.4's Wayland plugin can hang in its teardown on a loaded machine).
e2e_stop_process FLOWER_PID
e2e_log "passed"
