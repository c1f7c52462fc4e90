#!/usr/bin/env bash
# The scripts' package step, while another process holds apt's locks (as unattended
# upgrades do just after boot), waits, says that it waits, and goes on once they are
# free: first the lock of apt's lists (apt-get update), then dpkg's locks (apt-get
# install). The real apt-get runs, on a state of its own in a scratch folder, so the
# system's packages and lists are never touched and nothing is installed.
# Usage: test_busy_apt.sh [PROGRAM_DIR] (not used)
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"

name="$(basename "$0" .sh)"
log() { printf '[%s] %s\n' "$name" "$*" >&2; }
fail() {
    printf '[%s] FAIL: %s\n' "$name" "$*" >&2
    [[ -s "${work:-}/step.log" ]] && cat "$work/step.log" >&2
    exit 1
}
command -v python3 >/dev/null || fail "python3 is missing (scripts/test installs it)"

work="$(mktemp -d -t kaopita-apt.XXXXXX)"
holder=""
cleanup() {
    [[ -n "$holder" ]] && kill "$holder" 2>/dev/null && wait "$holder" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

state="$work/apt"
mkdir -p "$state/state/lists/partial" "$state/cache/archives/partial" "$state/dpkg" \
    "$state/sources.list.d" "$work/bin"
: >"$state/dpkg/status"
: >"$state/sources.list"
touch "$state/state/lists/lock" "$state/dpkg/lock-frontend" "$state/dpkg/lock"

# Nothing of the system's apt configuration, whose hooks would act on the system's
# cache and lists.
mkdir "$state/apt.conf.d"
printf 'Dir::Etc::Main "%s";\nDir::Etc::Parts "%s";\n' /dev/null "$state/apt.conf.d" >"$state/apt.conf"

# apt-get as the package step calls it, pointed at the scratch state (no sources, an
# empty package database), and installing nothing: it notes the packages asked for and
# leaves them out. Root or not, the step runs it directly.
cat >"$work/bin/apt-get" <<EOF
#!/usr/bin/env bash
export APT_CONFIG="$state/apt.conf"
args=(-o Dir::State="$state/state" -o Dir::State::status="$state/dpkg/status"
    -o Dir::Cache="$state/cache" -o Dir::Etc::SourceList="$state/sources.list"
    -o Dir::Etc::SourceParts="$state/sources.list.d" -o Dir::Log="$state/log")
install=0 command=""
while ((\$# > 0)); do
    case "\$1" in
    -o) args+=("\$1" "\$2"); shift ;;
    -*) args+=("\$1") ;;
    install) install=1 command=install; args+=(install) ;;
    update) command=update; args+=(update) ;;
    *) ((install)) && printf '%s\n' "\$1" >>"$work/asked" ;;
    esac
    shift
done
/usr/bin/apt-get "\${args[@]}" && printf '%s\n' "\$command" >>"$work/ran"
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/apt-get" "$work/bin/sudo"

# Another package manager: fcntl locks, as apt takes them. It lets go of the lists lock
# once the step has said that it waits for it, and of dpkg's locks once apt-get install
# has said so, a second later each time, so each wait is seen without a fixed length.
python3 - "$state" "$work/holding" "$work/step.log" <<'EOF' &
import fcntl, os, sys, time
state, marker, log = sys.argv[1:4]
def take(path):
    fd = os.open(path, os.O_RDWR)
    fcntl.lockf(fd, fcntl.LOCK_EX)
    return fd
def said(text, limit=60):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        try:
            with open(log, errors="replace") as f:
                if text in f.read():
                    time.sleep(1)
                    return
        except FileNotFoundError:
            pass
        time.sleep(0.05)
lists = take(state + "/state/lists/lock")
dpkg = [take(state + "/dpkg/lock-frontend"), take(state + "/dpkg/lock")]
open(marker, "w").close()
said("apt is busy: Could not get lock")
os.close(lists)
said("Waiting for cache lock")
EOF
holder=$!
deadline=$((SECONDS + 30))
until [[ -e "$work/holding" ]]; do
    ((SECONDS < deadline)) || fail "the lock holder did not start"
    sleep 0.05
done
log "another process holds apt's lists lock and dpkg's locks"

# A group of one package dpkg does not know, so the step has something to install.
# shellcheck disable=SC2034  # read by kaopita_ensure_packages
KAOPITA_PACKAGES_BUSY=(kaopita-test-no-such-package)
start=$SECONDS
status=0
(
    export PATH="$work/bin:$PATH"
    unset KAOPITA_PACKAGES_CHECKED
    kaopita_ensure_packages busy
) >"$work/step.log" 2>&1 || status=$?
((status == 0)) || fail "the package step failed with status $status"
log "the package step went on after $((SECONDS - start))s"

grep -q 'apt is busy: Could not get lock .*/state/lists/lock.*waiting for it' "$work/step.log" ||
    fail "the step did not say that it waits for the lists lock"
grep -q 'Waiting for cache lock: Could not get lock .*/dpkg/lock-frontend' "$work/step.log" ||
    fail "apt-get install did not say that it waits for dpkg's lock"
# The refused runs of apt-get update printed what the last one prints: it is shown once.
(($(grep -c 'Reading package lists' "$work/step.log") <= 2)) ||
    fail "apt's output of the refused attempts was repeated"
[[ "$(cat "$work/ran")" == $'update\ninstall' ]] || fail "apt-get ran: $(tr '\n' ' ' <"$work/ran")"
[[ "$(cat "$work/asked")" == kaopita-test-no-such-package ]] || fail "apt-get install was asked for: $(cat "$work/asked")"
cat "$work/step.log" >&2
log "ok: the step waited for the lists lock, then for dpkg's locks, saying so each time, and installed"
wait "$holder" || true
holder=""

log "passed"
