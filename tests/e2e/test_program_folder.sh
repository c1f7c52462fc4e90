#!/usr/bin/env bash
# The build's program folder is a whole installation: it holds exactly what
# `cmake --install` puts in a folder, byte for byte and with the same modes; building
# the executable's target alone (as scripts/run does) makes every one of those files,
# and so does the install's build, which builds no test; and ﾍﾙﾌﾟ > ﾍﾙﾌﾟ, started from a copy of that folder, opens the help text in the
# desktop's text editor.
# Usage: test_program_folder.sh PROGRAM_DIR (the build's program folder; its parent
# is the build folder)
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
program_dir="$(cd "$1" && pwd)"
build_dir="$(cd "$1/.." && pwd)"
e2e_setup "$program_dir"
cmake="$(sed -n 's/^CMAKE_COMMAND:INTERNAL=//p' "$build_dir/CMakeCache.txt")"
[[ -x "$cmake" ]] || e2e_fail "no CMake named in $build_dir/CMakeCache.txt"

installed="$E2E_WORK/installed"
"$cmake" --install "$build_dir" --prefix "$installed" >"$E2E_WORK/install.log" 2>&1 ||
    e2e_fail "cmake --install failed: $(cat "$E2E_WORK/install.log")"

# listing FOLDER: every path below FOLDER with its type and mode, one a line.
listing() {
    (cd "$1" && find . -mindepth 1 -printf '%P %y %m\n' | LC_ALL=C sort)
}
if ! difference="$(diff <(listing "$program_dir") <(listing "$installed"))"; then
    e2e_fail "the program folder (<) and an install (>) differ:"$'\n'"$difference"
fi
while IFS= read -r -d '' file; do
    cmp -s "$program_dir/$file" "$installed/$file" || e2e_fail "$file differs from the installed one"
done < <(cd "$installed" && find . -type f -printf '%P\0')
e2e_log "ok: the program folder holds what an install does: $(listing "$installed" | grep -c ' f ') files"

# expect_copies BUILD_DIR TARGET WHAT: what the build tool would run to make TARGET
# copies each installed file beside the executable into BUILD_DIR's program folder, or
# links it there (the clipboard keeper is an executable of its own).
expect_copies() {
    ninja -C "$1" -t commands "$2" >"$E2E_WORK/commands"
    grep -qF -- ' -E copy ' "$E2E_WORK/commands" ||
        e2e_fail "$3 copies nothing into the program folder"
    while IFS= read -r -d '' file; do
        [[ "$file" == kaopita ]] && continue
        grep -qF -e " $1/kaopita/$file" -e "-o kaopita/$file" "$E2E_WORK/commands" ||
            e2e_fail "$3 does not make $file"
    done < <(cd "$installed" && find . -type f -printf '%P\0')
}
generator="$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build_dir/CMakeCache.txt")"
if [[ "$generator" == Ninja ]]; then
    expect_copies "$build_dir" kaopita "building the target kaopita alone"
    e2e_log "ok: building the target kaopita alone (as scripts/run does) makes every file of the folder"

    # The install's build, configured as the README's Install section says.
    source_dir="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build_dir/CMakeCache.txt")"
    "$cmake" -S "$source_dir" -B "$E2E_WORK/install-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DKAOPITA_TESTS=OFF >"$E2E_WORK/configure.log" 2>&1 ||
        e2e_fail "configuring the install's build failed: $(cat "$E2E_WORK/configure.log")"
    expect_copies "$E2E_WORK/install-build" all "the install's build"
    if ninja -C "$E2E_WORK/install-build" -t commands all | grep -q 'tests/CMakeFiles/'; then
        e2e_fail "the install's build builds tests"
    fi
    e2e_log "ok: the install's build makes the program folder and no test"
else
    e2e_log "skipped: the checks of what a build makes need Ninja, not $generator"
fi

e2e_use_test_editor
e2e_start_app
e2e_expect_help_opened "$E2E_WORK/program/かおぴた.txt"
e2e_stop_app

e2e_log "passed"
