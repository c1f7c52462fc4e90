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
: >"$E2E_WORK/sway.config"
e2e_start_sway "$E2E_WORK/sway.config"
socket="$E2E_SWAY_SOCKET"

# spawn LOG [VARIABLE=VALUE...]: a copy of the program on sway, as a Wayland desktop starts it.
spawn() {
    local log="$1"
    shift
    e2e_app_environment_without DISPLAY QT_QPA_PLATFORM ASAN_OPTIONS
    E2E_APP_ENVIRONMENT+=(WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland WAYLAND_DEBUG=client "$@")
    # As on weston: the Wayland plugin leaves allocations behind at exit.
    [[ -n "${ASAN_OPTIONS:-}" ]] && E2E_APP_ENVIRONMENT+=(ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0")
    (
        cd "$E2E_WORK/program" || exit 1
        exec "${E2E_AS_USER[@]}" env -i "${E2E_APP_ENVIRONMENT[@]}" ./kaopita
    ) >"$log" 2>&1 &
}

spawn "$E2E_WORK/kaopita.log"
E2E_APP_PID=$!
e2e_wait_wayland_window "$E2E_WORK/kaopita.log"
grep -q 'xdg_activation_v1' "$E2E_WORK/kaopita.log" || e2e_fail "sway offers no activation protocol"

TOKEN="kaopita-test-token-$$"
spawn "$E2E_WORK/second.log" XDG_ACTIVATION_TOKEN="$TOKEN"
e2e_expect_refused $! "the second start"

deadline=$((SECONDS + 20))
until grep -q "xdg_activation_v1@[0-9]*\.activate(\"$TOKEN\", wl_surface@[0-9]*)" "$E2E_WORK/kaopita.log"; do
    ((SECONDS < deadline)) || e2e_fail "the running copy asked for no activation with the new start's token"
    sleep 0.05
done
e2e_log "ok: the running copy asked sway to activate its window with the new start's token"

e2e_stop_app
e2e_log "passed"
