#!/usr/bin/env bash
# Without a clipboard manager (plain X11, openbox, i3) the copied emoticon can still be
# pasted after the program has ended: a process of the program's own serves it, with
# no window, no one-copy lock and none of the caller's output, until another program
# copies or the display goes away. Nothing is written after the end.
# Usage: test_clipboard_kept.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"
[[ "$(e2e_selection_owner CLIPBOARD_MANAGER)" == 0 ]] || e2e_fail "a clipboard manager runs on the private display"

# The program's output goes into a pipe; whoever reads it sees its end once every
# process that holds the pipe has let go of it.
mkfifo "$E2E_WORK/output"
cat "$E2E_WORK/output" >"$E2E_WORK/kaopita.log" &
reader=$!
e2e_start_app "$E2E_WORK/output"

# Entry 14 of 笑い (Option1 at (120, 240) in Frame1).
ENTRY='（●＾＾●）'
e2e_choose_entry 120 240 14
e2e_expect_clipboard "$ENTRY" "the chosen entry is on the clipboard"
e2e_exit_by_button
e2e_expect_settings 0 0 Regular None "the settings are written at the end"
after_exit="$(e2e_folder_state)"

deadline=$((SECONDS + 20))
while kill -0 "$reader" 2>/dev/null; do
    ((SECONDS < deadline)) || e2e_fail "the program's output pipe is still held after its end"
    sleep 0.05
done
wait "$reader"
e2e_log "ok: the program's output and errors are let go at its end"

e2e_expect_clipboard_after_exit "$ENTRY" "the entry can be pasted after the program has ended"
keeper="$(e2e_program_processes)"
[[ "$keeper" =~ ^[0-9]+$ ]] || e2e_fail "expected one process serving the clipboard, found: [ $(tr '\n' ' ' <<<"$keeper")]"
[[ -z "$(xdotool search --onlyvisible --pid "$keeper" 2>/dev/null)" ]] || e2e_fail "the process serving the clipboard shows a window"
# A process list names it for what it does (the kernel keeps 15 characters of a name).
[[ "$(readlink "/proc/$keeper/exe")" == "$E2E_WORK/program/kaopita-clipboard" ]] || e2e_fail "the clipboard is served by $(readlink "/proc/$keeper/exe")"
[[ "$(cat "/proc/$keeper/comm")" == kaopita-clipboa ]] || e2e_fail "the keeper's process name is $(cat "/proc/$keeper/comm")"
[[ "$(tr '\0' '\n' <"/proc/$keeper/cmdline" | head -n 1)" == kaopita-clipboard ]] || e2e_fail "the keeper's command line is $(tr '\0' ' ' <"/proc/$keeper/cmdline")"
e2e_log "ok: the process serving the clipboard is kaopita-clipboard"

# What pasting programs ask for: the list of targets, then the text under each name.
targets="$(timeout 5 xclip -o -selection clipboard -t TARGETS)"
for target in TARGETS MULTIPLE TIMESTAMP UTF8_STRING 'text/plain;charset=utf-8' text/plain TEXT STRING; do
    grep -qxF "$target" <<<"$targets" || e2e_fail "the kept clipboard offers no $target: $(tr '\n' ' ' <<<"$targets")"
done
for target in UTF8_STRING 'text/plain;charset=utf-8' text/plain TEXT; do
    timeout 5 xclip -o -selection clipboard -t "$target" >"$E2E_WORK/pasted" || e2e_fail "no answer for $target"
    [[ "$(cat "$E2E_WORK/pasted")" == "$ENTRY" ]] || e2e_fail "$target pastes '$(cat "$E2E_WORK/pasted")'"
done
e2e_log "ok: the kept clipboard offers its targets, and the text in UTF-8 as UTF8_STRING, text/plain and TEXT"

# The one-copy lock went with the window: a new start shows its window at once.
e2e_start_app "$E2E_WORK/second.log"
e2e_log "ok: a new start shows its window while the clipboard is still served"
[[ "$(e2e_folder_state)" == "$after_exit" ]] || e2e_fail "the program folder changed after the first copy's end"
e2e_stop_app
e2e_expect_clipboard_after_exit "$ENTRY" "a start that copied nothing leaves the clipboard alone"

# Another program copies: the process serving the old text ends.
printf 'copied elsewhere' | xclip -i -selection clipboard 2>/dev/null
e2e_wait_no_program_process "after another program copied"
e2e_expect_clipboard_after_exit 'copied elsewhere' "the other program's text is on the clipboard"

# Kept again (entry 9 of 笑い, "(｀▽´)/ ", a character of Latin-1 among others), then the
# display goes away, as at the end of the session: the process serving the clipboard
# ends with it.
e2e_start_app "$E2E_WORK/third.log"
e2e_choose_entry 120 240 9
e2e_exit_by_button
e2e_expect_clipboard_after_exit '(｀▽´)/ ' "another entry is kept"
printf '(??\xb4)/ ' >"$E2E_WORK/expected"
timeout 5 xclip -o -selection clipboard -t STRING >"$E2E_WORK/pasted" || e2e_fail "no answer for STRING"
cmp -s "$E2E_WORK/expected" "$E2E_WORK/pasted" || e2e_fail "STRING pastes $(od -An -tx1 "$E2E_WORK/pasted")"
e2e_log "ok: STRING is the text in Latin-1, '?' for each character outside it"
kaopita_stop_xvfb
e2e_wait_no_program_process "after the display went away"

e2e_log "passed"
