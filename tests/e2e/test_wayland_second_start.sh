#!/usr/bin/env bash
# On Wayland a second start hands its activation token to the running copy, whose window
# asks the compositor for activation with it (xdg-activation, seen in the protocol log).
# Weston 10 has no activation protocol; sway, headless, has. Sway refuses to run as root,
# so the compositor and both copies run as nobody, in a test folder that nobody owns.
# Usage: test_wayland_second_start.sh PROGRAM_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
e2e_setup "$1"
e2e_start_sway

e2e_spawn_wayland_app "$E2E_WORK/kaopita.log"
e2e_wait_wayland_window "$E2E_WORK/kaopita.log"
grep -q 'xdg_activation_v1' "$E2E_WORK/kaopita.log" || e2e_fail "sway offers no activation protocol"

TOKEN="kaopita-test-token-$$"
running="$E2E_APP_PID"
e2e_spawn_wayland_app "$E2E_WORK/second.log" XDG_ACTIVATION_TOKEN="$TOKEN"
second="$E2E_APP_PID"
E2E_APP_PID="$running"
e2e_expect_refused "$second" "the second start"

deadline=$((SECONDS + 20))
until grep -q "xdg_activation_v1@[0-9]*\.activate(\"$TOKEN\", wl_surface@[0-9]*)" "$E2E_WORK/kaopita.log"; do
    ((SECONDS < deadline)) || e2e_fail "the running copy asked for no activation with the new start's token"
    sleep 0.05
done
e2e_log "ok: the running copy asked sway to activate its window with the new start's token"

e2e_stop_app
e2e_log "passed"
