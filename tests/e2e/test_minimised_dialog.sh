#!/usr/bin/env bash
# Under openbox, which gives every window minimise and close buttons whatever it asks for,
# the register dialog belongs to the main window and asks for neither; minimised all the
# same, it takes the main window with it and comes back with it, instead of leaving the
# program looking hung.
# Usage: test_minimised_dialog.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"
command -v xprop >/dev/null || e2e_fail "xprop is missing (scripts/test installs it)"
e2e_start_openbox

e2e_start_app
REGISTER_TITLE='かおぴた - 新規登録'
e2e_open_menu 1
xdotool key Return
e2e_wait_window_named "$REGISTER_TITLE"
DIALOG="$E2E_DIALOG"

transient="$(xprop -id "$DIALOG" WM_TRANSIENT_FOR)"
[[ "$transient" == *"$(printf '0x%x' "$E2E_WINDOW")"* ]] || e2e_fail "the dialog is not transient for the main window: $transient"
# What the dialog asks of the window manager (Motif's hints, which Qt sets: flags,
# functions, decorations): moving, no minimise (0x8), no close (0x20). Openbox offers both
# on every window all the same.
hints="$(xprop -id "$DIALOG" _MOTIF_WM_HINTS | sed -n 's/.*= //p')"
IFS=', ' read -r hint_flags hint_functions _ <<<"$hints"
((hint_flags & 1)) && ((hint_functions & 0x4)) && ! ((hint_functions & (0x8 | 0x20))) ||
    e2e_fail "the dialog asks the window manager for minimise or close: _MOTIF_WM_HINTS $hints"
e2e_log "ok: the dialog is transient for the main window and asks for neither minimise nor close"

# A minimise that asks the window manager directly, as a task bar or a key binding does.
xdotool windowminimize "$DIALOG"
e2e_wait_window_state "$DIALOG" Iconic "the dialog was not minimised"
# It takes the main window with it, as a dialog that belongs to it does.
e2e_wait_window_state "$E2E_WINDOW" Iconic "the main window stayed when its dialog was minimised"
e2e_log "ok: the dialog minimises with the main window"

# Turning to the main window, as a task bar does, brings both back.
xdotool windowactivate "$E2E_WINDOW"
deadline=$((SECONDS + 20))
until [[ "$(e2e_window_state "$DIALOG")" == Normal && "$(e2e_window_state "$E2E_WINDOW")" == Normal ]] &&
    [[ -n "$(e2e_window_named "$REGISTER_TITLE")" ]]; do
    ((SECONDS < deadline)) || e2e_fail "turning to the main window left the dialog minimised (state $(e2e_window_state "$DIALOG"))"
    sleep 0.05
done
e2e_log "ok: turning to the main window brings the dialog back with it"

# キャンセル (Command2 at (1920, 1080), 1215 x 375 in the dialog's client area). The
# window manager reports the dialog restored before the program has drawn it again, and a
# click that comes meanwhile is lost on a busy machine: it is clicked again until the
# dialog is gone (a click on a gone window fails, so none lands on the main window).
for ((attempt = 0; attempt < 20; attempt++)); do
    [[ -z "$(e2e_window_named "$REGISTER_TITLE")" ]] && break
    xdotool mousemove --window "$DIALOG" $(((1920 + 1215 / 2) / 15)) $(((1080 + 375 / 2) / 15)) click 1 2>/dev/null || break
    for ((wait = 0; wait < 20; wait++)); do
        [[ -z "$(e2e_window_named "$REGISTER_TITLE")" ]] && break 2
        sleep 0.05
    done
done
e2e_wait_window_gone "$REGISTER_TITLE"
e2e_exit_by_button

e2e_log "passed"
