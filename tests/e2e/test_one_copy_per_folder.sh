#!/usr/bin/env bash
# One copy per program folder whatever the environment: started again with another
# runtime folder, and with none at all, the same folder still shows one window.
# Usage: test_one_copy_per_folder.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"
mkdir -m 700 "$E2E_WORK/runtime2"

e2e_start_app
for runtime in "$E2E_WORK/runtime2" ""; do
    E2E_APP_RUNTIME="$runtime" e2e_spawn_app "$E2E_WORK/other.log"
    e2e_expect_refused $! "a copy with XDG_RUNTIME_DIR=${runtime:-(unset)}"
done

windows="$(xdotool search --all --onlyvisible --name '^かおぴた$' 2>/dev/null || true)"
[[ "$windows" == "$E2E_WINDOW" ]] || e2e_fail "main windows on the display: [ $(tr '\n' ' ' <<<"$windows")], expected only $E2E_WINDOW"
e2e_log "ok: one window"
e2e_stop_app

e2e_log "passed"
