#!/usr/bin/env bash
# `cmake --install` into a folder of the user gives the whole program folder;
# install-desktop-entry makes it known to the user's desktop, with a valid desktop
# entry and metainfo; the entry starts the installed program in its folder, which
# keeps its settings there; --uninstall removes what was installed.
# Usage: test_desktop_files.sh PROGRAM_DIR (the build's program folder; its parent
# is the build folder)
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
for tool in desktop-file-validate appstreamcli gio; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/test installs it)"
done
e2e_setup "$1"
build_dir="$(cd "$1/.." && pwd)"
cmake="$(sed -n 's/^CMAKE_COMMAND:INTERNAL=//p' "$build_dir/CMakeCache.txt")"
[[ -x "$cmake" ]] || e2e_fail "no CMake named in $build_dir/CMakeCache.txt"

APP_ID=org.example.Kaopita
# Blanks, a dollar sign and a backquote in the path: the entry has to quote them.
prefix="$E2E_WORK/home/my \$programs \`here\`/kaopita"
data="$E2E_WORK/home/.local/share"

"$cmake" --install "$build_dir" --prefix "$prefix" >"$E2E_WORK/install.log" 2>&1 ||
    e2e_fail "cmake --install failed: $(cat "$E2E_WORK/install.log")"
[[ -x "$prefix/kaopita" && -x "$prefix/install-desktop-entry" ]] || e2e_fail "the executables are not in $prefix"
cmp -s "$1/かおぴた.txt" "$prefix/かおぴた.txt" || e2e_fail "the help text is not in $prefix"
for icon in 16x16/apps/kaopita.png 32x32/apps/kaopita.png 48x48/apps/kaopita.png \
    256x256/apps/kaopita.png scalable/apps/kaopita.svg; do
    [[ -s "$prefix/share/icons/hicolor/$icon" ]] || e2e_fail "the icon $icon is not in $prefix"
done
e2e_log "ok: the installed folder holds the program, its help text and its icons"

# validate FILE: desktop-file-validate or appstreamcli, whichever fits, must pass.
validate() {
    local output
    case "$1" in
    *.desktop) output="$(desktop-file-validate "$1" 2>&1)" ;;
    *.metainfo.xml) output="$(appstreamcli validate --no-net --no-color "$1" 2>&1)" ;;
    esac || e2e_fail "$(basename "$1") does not validate: $output"
    e2e_log "ok: $(basename "$1") validates ($1)"
}
validate "$prefix/share/applications/$APP_ID.desktop"
validate "$prefix/share/metainfo/$APP_ID.metainfo.xml"

# install_entry ARGS...: runs the installed helper as the user would, with only a home.
install_entry() {
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$E2E_WORK/home" "$prefix/install-desktop-entry" "$@" \
        >"$E2E_WORK/entry.log" 2>&1 || e2e_fail "install-desktop-entry $* failed: $(cat "$E2E_WORK/entry.log")"
}
install_entry
entry="$data/applications/$APP_ID.desktop"
validate "$entry"
validate "$data/metainfo/$APP_ID.metainfo.xml"
for icon in 16x16/apps/kaopita.png 32x32/apps/kaopita.png 48x48/apps/kaopita.png \
    256x256/apps/kaopita.png scalable/apps/kaopita.svg; do
    installed="$data/icons/hicolor/$(dirname "$icon")/$APP_ID.${icon##*.}"
    cmp -s "$prefix/share/icons/hicolor/$icon" "$installed" || e2e_fail "the icon $installed was not installed"
done
grep -qx "Icon=$APP_ID" "$entry" || e2e_fail "the entry does not name the icon $APP_ID"
e2e_log "ok: the entry, the metainfo and the icons are installed under $data"

# The entry, started the way a desktop starts it, runs the installed program in its
# own folder.
kaopita_app_environment "$E2E_WORK"
env -i "${KAOPITA_APP_ENVIRONMENT[@]}" XDG_DATA_HOME="$data" gio launch "$entry" >"$E2E_WORK/kaopita.log" 2>&1 ||
    e2e_fail "gio launch failed: $(cat "$E2E_WORK/kaopita.log")"
deadline=$((SECONDS + 60))
until window="$(xdotool search --all --onlyvisible --name '^かおぴた$' 2>/dev/null | head -n 1)" && [[ -n "$window" ]]; do
    ((SECONDS < deadline)) || e2e_fail "the entry started no main window"
    sleep 0.1
done
E2E_APP_PID="$(xdotool getwindowpid "$window")"
[[ "$(readlink "/proc/$E2E_APP_PID/exe")" == "$prefix/kaopita" ]] ||
    e2e_fail "the entry started $(readlink "/proc/$E2E_APP_PID/exe"), not $prefix/kaopita"
[[ "$(readlink "/proc/$E2E_APP_PID/cwd")" == "$prefix" ]] ||
    e2e_fail "the entry started the program in $(readlink "/proc/$E2E_APP_PID/cwd"), not in its folder"
e2e_log "ok: the entry starts $prefix/kaopita in its folder"
e2e_end_started_app "$E2E_APP_PID" "the program the entry started"
E2E_APP_PID=""
[[ -s "$prefix/kaopita.ini" ]] || e2e_fail "the installed program wrote no kaopita.ini beside itself"
e2e_log "ok: the installed program keeps its settings in its folder"

# A "%" would be written as "%%", which GLib does not undo before it looks for the
# program, so the helper refuses such a folder rather than make a dead entry.
cp "$entry" "$E2E_WORK/entry.before"
cp -r "$prefix" "$E2E_WORK/home/100%"
env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$E2E_WORK/home" "$E2E_WORK/home/100%/install-desktop-entry" \
    >"$E2E_WORK/entry.log" 2>&1 && e2e_fail "install-desktop-entry took a folder whose path holds a '%'"
cmp -s "$entry" "$E2E_WORK/entry.before" || e2e_fail "the refused folder changed the entry"
e2e_log "ok: a folder whose path holds a '%' is refused, the entry left as it was"

install_entry --uninstall
left="$(cd "$data" && find . -name "$APP_ID.*")"
[[ -z "$left" ]] || e2e_fail "--uninstall left: $left"
e2e_log "ok: --uninstall removes the entry, the metainfo and the icons"

e2e_log "passed"
