#!/usr/bin/env bash
# The process that keeps the clipboard after the program's end, started the way the
# program starts it: a text larger than one request to the X server is pasted whole, in
# pieces (INCR); a clipboard that changed owner before the keeper took it is left alone.
# Usage: test_clipboard_keeper_large_text.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"
keeper="$E2E_WORK/program/kaopita-clipboard"
mkfifo "$E2E_WORK/answer"

# keep OWNER TEXT_FILE: starts the keeper with the program's message on a pipe; prints
# its one-byte answer.
keep() {
    { printf '%s\n' "$1" && cat "$2"; } | "$keeper" >"$E2E_WORK/answer" 2>"$E2E_WORK/keeper.log" &
    timeout 60 head -c 1 "$E2E_WORK/answer" || e2e_fail "the keeper gave no answer: $(cat "$E2E_WORK/keeper.log")"
}

max_request="$(xdpyinfo | sed -n 's/^maximum request size: *\([0-9]*\) bytes/\1/p')"
[[ "$max_request" =~ ^[0-9]+$ ]] || e2e_fail "xdpyinfo gave no maximum request size"
# Kaomoji lines, a mebibyte more than one request may carry.
python3 -c 'import sys; line = "（●＾＾●）(^_^)\n".encode(); n = int(sys.argv[1]) + (1 << 20); sys.stdout.buffer.write((line * (n // len(line) + 1))[:n])' \
    "$max_request" >"$E2E_WORK/large"

# Nobody owns the clipboard of the fresh display (window 0).
[[ "$(keep 0 "$E2E_WORK/large")" == 1 ]] || e2e_fail "the keeper does not serve the large text: $(cat "$E2E_WORK/keeper.log")"
timeout 60 xclip -o -selection clipboard -t UTF8_STRING >"$E2E_WORK/pasted" || e2e_fail "the large text could not be pasted"
cmp -s "$E2E_WORK/large" "$E2E_WORK/pasted" || e2e_fail "the large text pasted as $(stat -c %s "$E2E_WORK/pasted") bytes, not $(stat -c %s "$E2E_WORK/large")"
e2e_log "ok: a text of $(stat -c %s "$E2E_WORK/large") bytes, more than one request of $max_request, is pasted whole"

printf 'copied elsewhere' | xclip -i -selection clipboard 2>/dev/null
e2e_wait_no_program_process "after another program copied"

# The program handed over as window 1, but the clipboard has another owner by now.
printf '(^_^)' >"$E2E_WORK/small"
[[ "$(keep 1 "$E2E_WORK/small")" == 0 ]] || e2e_fail "the keeper took a clipboard that had changed owner"
e2e_wait_no_program_process "when the clipboard changed owner before the keeper took it"
e2e_expect_clipboard_after_exit 'copied elsewhere' "the newer text stays on the clipboard"

e2e_log "passed"
