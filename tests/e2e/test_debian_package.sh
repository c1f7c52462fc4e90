#!/usr/bin/env bash
# The Debian package as a user builds and installs it: built from a clean clone of the
# tree (scripts/package's way), lint-clean, and unpacked with dpkg-deb into a scratch
# root, whose tree holds what the package promises and nothing outside /usr. The unpacked
# /usr/bin/kaopita runs from that tree made read-only, with a private home: its settings,
# user data, lock and socket go to the home's XDG folders and the runtime folder, the tree
# is left as it was, and its own keeper keeps the copied emoticon after the end. The
# desktop entry validates, and started with gio it starts the program; started again
# that way while the program runs minimised under openbox, it brings the window back
# and opens none of its own.
# As root the program runs as nobody, for whom the tree is read-only indeed.
# Usage: test_debian_package.sh PROGRAM_DIR (unused: the package builds its own program)
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

(($# == 1)) || e2e_fail "usage: $0 PROGRAM_DIR"
for tool in git dpkg-buildpackage dh lintian dpkg-deb desktop-file-validate appstreamcli gio setpriv; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/test installs it)"
done
e2e_setup "$1"
APP_ID=org.example.Kaopita
REGISTER_TITLE='かおぴた - 新規登録'

deb="$(kaopita_build_package "$E2E_WORK" "$E2E_WORK/build.log")" || e2e_fail "the package did not build"
e2e_log "ok: a clean clone builds $(basename "$deb")"

lintian --fail-on error,warning --tag-display-limit 0 "${deb%.deb}.changes" >"$E2E_WORK/lintian.log" 2>&1 ||
    e2e_fail "lintian finds fault with the package: $(grep -v '^running with root' "$E2E_WORK/lintian.log")"
e2e_log "ok: lintian reports no error and no warning"

ROOT="$E2E_WORK/root"
dpkg-deb -x "$deb" "$ROOT"
for file in usr/bin/kaopita usr/libexec/kaopita/kaopita-clipboard; do
    [[ -f "$ROOT/$file" && -x "$ROOT/$file" ]] || e2e_fail "the package holds no executable /$file"
done
for file in "usr/share/kaopita/かおぴた.txt" "usr/share/applications/$APP_ID.desktop" \
    "usr/share/metainfo/$APP_ID.metainfo.xml" usr/share/man/man1/kaopita.1.gz; do
    [[ -s "$ROOT/$file" ]] || e2e_fail "the package holds no /$file"
done
outside="$(cd "$ROOT" && find . -mindepth 1 -maxdepth 1 ! -name usr)"
[[ -z "$outside" ]] || e2e_fail "the package puts files outside /usr: $outside"
[[ -z "$(cd "$ROOT" && find . -name install-desktop-entry)" ]] || e2e_fail "the package ships install-desktop-entry"
ENTRY="$ROOT/usr/share/applications/$APP_ID.desktop"
icon="$(sed -n 's/^Icon=//p' "$ENTRY")"
[[ -n "$(find "$ROOT/usr/share/icons/hicolor" -path "*/apps/$icon.*" 2>/dev/null)" ]] ||
    e2e_fail "the package holds no icon $icon under /usr/share/icons/hicolor, which the desktop entry names"
cmp -s "$ROOT/usr/share/kaopita/かおぴた.txt" "$KAOPITA_ROOT/resources/かおぴた.txt" ||
    e2e_fail "the packaged help text is not the tree's"
e2e_log "ok: the package holds the program, its keeper, the help text, the entry, icon $icon, metainfo and manual page"

output="$(desktop-file-validate "$ENTRY" 2>&1)" || e2e_fail "the desktop entry does not validate: $output"
output="$(appstreamcli validate --no-net --no-color "$ROOT/usr/share/metainfo/$APP_ID.metainfo.xml" 2>&1)" ||
    e2e_fail "the metainfo does not validate: $output"
e2e_log "ok: the desktop entry and the metainfo validate"

# The tree as the package manager leaves it: nobody's to write. Root writes anywhere, so
# as root the program runs as nobody.
chmod -R a-w "$ROOT"
# Made writable again at the end, or a user other than root could not remove it.
trap 'chmod -R u+w "$ROOT"; e2e_cleanup' EXIT
chmod 755 "$E2E_WORK"
AS_USER=(env)
if ((EUID == 0)); then
    chown 65534:65534 "$E2E_WORK/home" "$E2E_WORK/runtime"
    AS_USER=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
tree_state() {
    (cd "$ROOT" && find . -printf '%p %s %m %T@\n' | sort)
}
tree_before="$(tree_state)"
HOME_DIR="$E2E_WORK/home"
CONFIG="$HOME_DIR/.config/kaopita"
DATA="$HOME_DIR/.local/share/kaopita"
RUNTIME="$E2E_WORK/runtime/kaopita"
# The environment of a desktop session that has the package installed: the unpacked
# /usr/bin first on the PATH, no XDG folder but the runtime folder named, so the
# program falls back on the home's.
ENVIRONMENT=(
    PATH="$ROOT/usr/bin:/usr/local/bin:/usr/bin:/bin"
    HOME="$HOME_DIR"
    DISPLAY="$DISPLAY"
    XDG_RUNTIME_DIR="$E2E_WORK/runtime"
    LANG=C.UTF-8
    QT_QPA_PLATFORM=xcb
)

# The program's processes are those of the unpacked tree's executables.
E2E_PROGRAM_TREE="$ROOT"

(cd / && exec "${AS_USER[@]}" env -i "${ENVIRONMENT[@]}" "$ROOT/usr/bin/kaopita") >"$E2E_WORK/kaopita.log" 2>&1 &
e2e_take_app $!
[[ -S "$RUNTIME/kaopita.socket" ]] || e2e_fail "the running copy has no socket in $RUNTIME"
[[ -f "$DATA/kaopita.lock" ]] || e2e_fail "the running copy has no lock in $DATA"
e2e_log "ok: the lock is in the home's data folder, the socket in the runtime folder"

# 編集 > ユーザーデータへの新規登録: the user data file comes into being in the data folder.
e2e_open_menu 1
xdotool key Return
e2e_wait_window_named "$REGISTER_TITLE"
e2e_type_text '(^_^)v'
xdotool key Return
e2e_wait_window_gone "$REGISTER_TITLE"
printf '\xef\xbb\xbf(^_^)v\r\n' >"$E2E_WORK/expected"
e2e_expect_file "$DATA/user.dat" "$E2E_WORK/expected" "a registration writes user.dat in the home's data folder"

# Entry 14 of 笑い (Option1 at (120, 240) in Frame1), then 終了.
KEPT='（●＾＾●）'
e2e_choose_entry 120 240 14
e2e_expect_clipboard "$KEPT" "the chosen entry is on the clipboard"
e2e_exit_by_button
printf '[Top],[Left]\r\n0,0\r\n[Display]\r\nRegular\r\n[UserDataFile]\r\nuser.dat\r\n' >"$E2E_WORK/expected"
e2e_expect_file "$CONFIG/kaopita.ini" "$E2E_WORK/expected" "the settings are written to the home's config folder at the end"
[[ ! -e "$RUNTIME/kaopita.socket" ]] || e2e_fail "the socket is left in $RUNTIME"

e2e_expect_clipboard_after_exit "$KEPT" "the entry can be pasted after the program has ended"
keeper="$(e2e_program_processes)"
[[ "$keeper" =~ ^[0-9]+$ ]] || e2e_fail "expected one process of the package, found: [ $(tr '\n' ' ' <<<"$keeper")]"
[[ "$(readlink "/proc/$keeper/exe")" == "$ROOT/usr/libexec/kaopita/kaopita-clipboard" ]] ||
    e2e_fail "the clipboard is served by $(readlink "/proc/$keeper/exe"), not the package's keeper"
e2e_log "ok: the package's own keeper keeps the clipboard"

[[ "$(tree_state)" == "$tree_before" ]] || e2e_fail "the program changed the installed tree: $(diff <(printf '%s\n' "$tree_before") <(tree_state))"
e2e_log "ok: the installed tree is as the package left it"

# wait_tree_window: waits for the package's program to show its main window; sets WINDOW and
# APP (its process, not a child of this script).
wait_tree_window() {
    local deadline=$((SECONDS + 60)) pid
    WINDOW=""
    while ((SECONDS < deadline)); do
        for WINDOW in $(xdotool search --all --onlyvisible --name '^かおぴた$' 2>/dev/null); do
            pid="$(xdotool getwindowpid "$WINDOW" 2>/dev/null)" || continue
            [[ "$(readlink "/proc/$pid/exe" 2>/dev/null)" == "$ROOT/usr/bin/kaopita" ]] && APP="$pid" && return 0
        done
        sleep 0.1
    done
    e2e_fail "$1 showed no main window of the package's program"
}
launch() {
    "${AS_USER[@]}" env -i "${ENVIRONMENT[@]}" gio launch "$ENTRY" >>"$E2E_WORK/gio.log" 2>&1 ||
        e2e_fail "gio launch failed: $(cat "$E2E_WORK/gio.log")"
}
launch
wait_tree_window "gio launch of the desktop entry"
e2e_log "ok: gio launch of the desktop entry starts /usr/bin/kaopita"

# The second start through the entry, while the first runs minimised: the window comes
# back, and stays the only one, once the new start has ended.
e2e_start_openbox
xdotool windowminimize "$WINDOW"
e2e_wait_window_state "$WINDOW" Iconic "the main window was not minimised"
launch
e2e_wait_window_state "$WINDOW" Normal "the second start through the entry left the window minimised"
e2e_wait_processes "$APP $keeper" "after the second start through the entry"
e2e_expect_one_main_window "after a second start through the entry"
e2e_log "ok: a second start through the entry brings the window back and ends without a window of its own"

e2e_end_started_app "$APP" "the program the entry started"
[[ "$(tree_state)" == "$tree_before" ]] || e2e_fail "the program started by its entry changed the installed tree"
e2e_log "passed"
