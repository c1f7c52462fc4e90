#!/usr/bin/env bash
# The system layout as a package installs it, started from elsewhere out of a tree no
# one may write (root too: CI runs the tests as root, and sudo starts the program so):
# the settings and the lock go to the home's XDG folders and nothing into the tree, and
# the keeper found in the tree's libexec folder serves what was copied after the end.
# Usage: test_system_layout.sh PROGRAM_DIR, with KAOPITA_SYSTEM_DIR the build's staged
# system tree, and KAOPITA_SYSTEM_BIN, KAOPITA_SYSTEM_KEEPER and KAOPITA_SYSTEM_DATA the
# folders of its executable, its keeper and its help text, relative to it.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
[[ -x "${KAOPITA_SYSTEM_DIR:-}/${KAOPITA_SYSTEM_BIN:-}/kaopita" && -n "${KAOPITA_SYSTEM_KEEPER:-}" && -n "${KAOPITA_SYSTEM_DATA:-}" ]] ||
    e2e_fail "KAOPITA_SYSTEM_DIR, KAOPITA_SYSTEM_BIN, KAOPITA_SYSTEM_KEEPER and KAOPITA_SYSTEM_DATA name no staged system tree"
e2e_setup "$1"
[[ "$(e2e_selection_owner CLIPBOARD_MANAGER)" == 0 ]] || e2e_fail "a clipboard manager runs on the private display"

tree="$E2E_WORK/usr"
cp -a "$KAOPITA_SYSTEM_DIR" "$tree"
chmod -R a-w "$tree"
# The tree's rights back first, so that its owner can remove it.
trap 'chmod -R u+w "$tree" 2>/dev/null; e2e_cleanup' EXIT
shipped="$(find "$tree" -printf '%p %s %T@\n' | sort)"
E2E_APP_EXECUTABLE="$tree/$KAOPITA_SYSTEM_BIN/kaopita"
E2E_PROGRAM_TREE="$tree"
E2E_APP_CWD="$E2E_WORK"
E2E_APP_RUNTIME="$E2E_WORK/runtime"

e2e_use_test_editor
e2e_start_app
config="$E2E_WORK/home/.config/kaopita"
data="$E2E_WORK/home/.local/share/kaopita"
[[ -f "$data/kaopita.lock" ]] || e2e_fail "no lock in $data"
# The running copy listens just after its window shows.
deadline=$((SECONDS + 20))
until [[ -S "$E2E_WORK/runtime/kaopita/kaopita.socket" ]]; do
    ((SECONDS < deadline)) || e2e_fail "no socket in the runtime folder's kaopita folder"
    sleep 0.05
done
for folder in "$config" "$data" "$E2E_WORK/runtime/kaopita"; do
    [[ "$(stat -c %a "$folder")" == 700 ]] || e2e_fail "$folder has mode $(stat -c %a "$folder")"
done
e2e_log "ok: the lock in the data folder, the socket in the runtime folder, each folder 0700"

e2e_expect_help_opened "$tree/$KAOPITA_SYSTEM_DATA/かおぴた.txt"

# Entry 14 of 笑い (Option1 at (120, 240) in Frame1).
ENTRY='（●＾＾●）'
e2e_choose_entry 120 240 14
e2e_expect_clipboard "$ENTRY" "the chosen entry is on the clipboard"
e2e_exit_by_button
[[ "$(head -n 1 "$config/kaopita.ini" 2>/dev/null)" == $'[Top],[Left]\r' ]] || e2e_fail "no settings written in $config"
e2e_log "ok: the settings are written in the config folder's kaopita folder"

e2e_expect_clipboard_after_exit "$ENTRY" "the entry can be pasted after the program has ended"
keeper="$(e2e_program_processes)"
[[ "$keeper" =~ ^[0-9]+$ ]] || e2e_fail "expected one process serving the clipboard, found: [ $(tr '\n' ' ' <<<"$keeper")]"
[[ "$(readlink "/proc/$keeper/exe")" == "$tree/$KAOPITA_SYSTEM_KEEPER/kaopita-clipboard" ]] || e2e_fail "the clipboard is served by $(readlink "/proc/$keeper/exe")"
e2e_log "ok: the keeper of the tree's libexec folder serves the clipboard"

[[ "$(find "$tree" -printf '%p %s %T@\n' | sort)" == "$shipped" ]] || e2e_fail "the installed tree changed"
e2e_log "ok: nothing in the installed tree changed"
printf 'copied elsewhere' | xclip -i -selection clipboard 2>/dev/null
e2e_wait_no_program_process "after another program copied"

# Qt's own -display names the display where the environment names none (nor a
# platform: X11 is Qt's choice without a Wayland display).
kaopita_app_environment "$E2E_WORK"
without_display=()
for variable in "${KAOPITA_APP_ENVIRONMENT[@]}"; do
    [[ "$variable" == DISPLAY=* || "$variable" == QT_QPA_PLATFORM=* ]] || without_display+=("$variable")
done
(
    cd "$E2E_WORK" || exit 1
    exec env -i "${without_display[@]}" "$E2E_APP_EXECUTABLE" -display "$DISPLAY"
) >"$E2E_WORK/kaopita.log" 2>&1 &
e2e_take_app $!
e2e_log "ok: started with -display and no DISPLAY, the window shows on that display"
e2e_stop_app

e2e_log "passed"
