#!/usr/bin/env bash
# A key bound to the program as Xfce's keyboard settings bind it (an application shortcut
# with startup notification, which xfsettingsd grabs and runs): the first press starts the
# program, and a press while its window is minimised brings that window back as the
# active one, with the launch feedback of that press ended, and no second window.
# Usage: test_xfce_key_shortcut.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
command -v xfconf-query >/dev/null || e2e_fail "xfconf-query is missing (scripts/test installs it)"
e2e_setup "$1"
e2e_start_openbox
# xfsettingsd, which runs Xfce's application shortcuts, with its private bus and xfconfd.
e2e_start_clipboard_manager

e2e_start_startup_watch

# What Settings > Keyboard > Application Shortcuts stores for Super+period running the
# program with "Use startup notification" ticked.
SHORTCUT='/commands/custom/<Super>period'
xfconf() {
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$E2E_WORK/home" XDG_CONFIG_HOME="$E2E_WORK/home/.config" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_WORK/bus" xfconf-query -c xfce4-keyboard-shortcuts "$@"
}
xfconf -p "$SHORTCUT" -n -t string -s "$E2E_WORK/program/kaopita"
xfconf -p "$SHORTCUT/startup-notify" -n -t bool -s true
[[ "$(xfconf -p "$SHORTCUT")" == "$E2E_WORK/program/kaopita" ]] || e2e_fail "the shortcut was not stored"

# The grab follows the stored shortcut once xfsettingsd has read it; until then a press
# does nothing, so press until a window shows.
deadline=$((SECONDS + 60))
window=""
until [[ -n "$window" ]]; do
    ((SECONDS < deadline)) || e2e_fail "Super+period started no main window: $(cat "$E2E_WORK/xfsettingsd.log")"
    xdotool key super+period
    for ((i = 0; i < 20; i++)); do
        window="$(xdotool search --all --onlyvisible --name '^かおぴた$' 2>/dev/null | head -n 1 || true)"
        [[ -n "$window" ]] && break
        sleep 0.1
    done
done
E2E_WINDOW="$window"
E2E_APP_PID="$(xdotool getwindowpid "$window")"
[[ "$(readlink "/proc/$E2E_APP_PID/exe")" == "$E2E_WORK/program/kaopita" ]] ||
    e2e_fail "Super+period started $(readlink "/proc/$E2E_APP_PID/exe")"
e2e_wait_window_state "$E2E_WINDOW" Normal "the main window was not mapped"
e2e_log "ok: Super+period starts the program"

xdotool windowminimize "$E2E_WINDOW"
e2e_wait_window_state "$E2E_WINDOW" Iconic "the main window was not minimised"
before="$(grep -c '^MESSAGE new:' "$E2E_WORK/watch.out" || true)"
xdotool key super+period
e2e_wait_window_state "$E2E_WINDOW" Normal "Super+period left the window minimised"
e2e_wait_active_window "$E2E_WINDOW" "Super+period did not make the window active"
e2e_wait_processes "$E2E_APP_PID" "after the second press"
e2e_expect_one_main_window "after the second press"
e2e_log "ok: Super+period brings the minimised window back as the active one, and the new start ends"

# The press's own startup id: xfsettingsd announced it (unquoted, as its library writes
# it), and the running copy, which quotes it, ended it.
id="$(grep '^MESSAGE new:' "$E2E_WORK/watch.out" | sed -n "$((before + 1))s/.* ID=\([^ ]*\).*/\1/p")"
[[ -n "$id" ]] || e2e_fail "xfsettingsd announced no startup for the second press: $(grep MESSAGE "$E2E_WORK/watch.out")"
until grep -qxF "MESSAGE remove: ID=\"$id\"" "$E2E_WORK/watch.out"; do
    ((SECONDS < deadline)) || e2e_fail "no \"remove\" message for $id: $(grep MESSAGE "$E2E_WORK/watch.out")"
    sleep 0.05
done
e2e_log "ok: the launch feedback of the press was ended"

e2e_end_started_app "$E2E_APP_PID" "the program the key started"
E2E_APP_PID=""
e2e_log "passed"
