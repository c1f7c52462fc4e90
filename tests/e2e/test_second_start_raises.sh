#!/usr/bin/env bash
# A second start, from the menu or a shortcut, still ends silently, and brings the running
# copy forward: under openbox the minimised window comes back and becomes the active one,
# taking the new start's startup id (the time of its click, and the "remove" message that
# ends its launch feedback), even with eight callers connected to the socket that never
# send a byte: the second start is answered, not left to give up. Started through the
# installed desktop entry (gio launch), as the applications menu starts it, it brings the
# minimised window back too. A running copy that doesn't answer leaves the second start
# ending silently all the same, within its
# bounded wait.
# Usage: test_second_start_raises.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"
command -v xprop >/dev/null || e2e_fail "xprop is missing (scripts/test installs it)"
e2e_start_openbox

e2e_start_startup_watch

e2e_start_app
e2e_wait_window_state "$E2E_WINDOW" Normal "the main window was not mapped"
[[ -S "$E2E_WORK/program/kaopita.socket" ]] || e2e_fail "the running copy has no socket in the program folder"
mode="$(stat -c %a "$E2E_WORK/program/kaopita.socket")"
[[ "$mode" == 600 ]] || e2e_fail "the socket has mode $mode, expected 600"

xdotool windowminimize "$E2E_WINDOW"
e2e_wait_window_state "$E2E_WINDOW" Iconic "the main window was not minimised"

# Now, on the server's clock, as a launcher stamps the click that starts the program.
time="$(python3 "$E2E_STARTUP_WATCH" time | sed -n 's/^TIME //p')"
[[ "$time" =~ ^[0-9]+$ ]] || e2e_fail "no time from the X server"
STARTUP_ID="kaopita-test-$$_TIME$time"

# Eight callers connect and stay silent until they are let go.
python3 -c '
import socket, sys, time
held = []
for _ in range(8):
    caller = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    caller.connect(sys.argv[1])
    held.append(caller)
print("connected", flush=True)
time.sleep(60)
' "$E2E_WORK/program/kaopita.socket" >"$E2E_WORK/silent.out" 2>&1 &
SILENT_PID=$!
deadline=$((SECONDS + 20))
until grep -q connected "$E2E_WORK/silent.out"; do
    kill -0 "$SILENT_PID" 2>/dev/null || e2e_fail "the silent callers could not connect: $(cat "$E2E_WORK/silent.out")"
    ((SECONDS < deadline)) || e2e_fail "the silent callers did not connect"
    sleep 0.05
done

E2E_APP_EXTRA=(XDG_RUNTIME_DIR="$E2E_WORK/runtime" DESKTOP_STARTUP_ID="$STARTUP_ID")
e2e_spawn_app "$E2E_WORK/second.log"
e2e_expect_refused $! "the second start"
E2E_APP_EXTRA=()

# Answered, the window comes forward as the second start ends; one that gave up after its
# 2 s would see it come seconds later, once the running copy got to its request.
deadline=$((SECONDS + 3))
until [[ "$(e2e_window_state "$E2E_WINDOW")" == Normal ]]; do
    ((SECONDS < deadline)) || e2e_fail "the window was not restored as the second start ended: silent callers held it up"
    sleep 0.05
done
kill "$SILENT_PID" 2>/dev/null || true
wait "$SILENT_PID" 2>/dev/null || true
e2e_wait_active_window "$E2E_WINDOW" "the second start did not make the window active"
user_time="$(xprop -id "$E2E_WINDOW" _NET_WM_USER_TIME | sed -n 's/.* = //p')"
((user_time >= time)) || e2e_fail "the window's user time $user_time is before the new start's $time"
e2e_log "ok: the second start restored the window and made it active"

deadline=$((SECONDS + 20))
until grep -qxF "MESSAGE remove: ID=\"$STARTUP_ID\"" "$E2E_WORK/watch.out"; do
    ((SECONDS < deadline)) || e2e_fail "no \"remove\" message for $STARTUP_ID: $(grep MESSAGE "$E2E_WORK/watch.out")"
    sleep 0.05
done
e2e_log "ok: the launch feedback of the second start was ended"

# Started from the applications menu: the desktop entry that the folder installs, started
# as desktops start it (gio), while the copy runs minimised.
env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$E2E_WORK/home" "$E2E_WORK/program/install-desktop-entry" \
    >"$E2E_WORK/entry.log" 2>&1 || e2e_fail "install-desktop-entry failed: $(cat "$E2E_WORK/entry.log")"
xdotool windowminimize "$E2E_WINDOW"
e2e_wait_window_state "$E2E_WINDOW" Iconic "the main window was not minimised again"
kaopita_app_environment "$E2E_WORK"
env -i "${KAOPITA_APP_ENVIRONMENT[@]}" gio launch "$E2E_WORK/home/.local/share/applications/org.example.Kaopita.desktop" \
    >"$E2E_WORK/gio.log" 2>&1 || e2e_fail "gio launch failed: $(cat "$E2E_WORK/gio.log")"
e2e_wait_window_state "$E2E_WINDOW" Normal "the start through the desktop entry left the window minimised"
e2e_wait_processes "$E2E_APP_PID" "after the start through the desktop entry"
e2e_expect_one_main_window "after the start through the desktop entry"
e2e_log "ok: a start through the installed desktop entry brought the window back and ended"

# A running copy that answers nobody (stopped) leaves the second start to end on its own.
kill -STOP "$E2E_APP_PID"
e2e_spawn_app "$E2E_WORK/third.log"
e2e_expect_refused $! "a start while the running copy does not answer"
kill -CONT "$E2E_APP_PID"

e2e_exit_by_button
[[ ! -e "$E2E_WORK/program/kaopita.socket" ]] || e2e_fail "the socket is left in the program folder"
e2e_log "ok: the socket goes with the program"

e2e_log "passed"
