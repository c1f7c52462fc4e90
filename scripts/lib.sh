# shellcheck shell=bash disable=SC2034  # sourced; its variables are read by the callers
# Shared part of the scripts and the end-to-end tests: the packages the project needs,
# installing the missing ones, configuring and building, and starting the program on
# a private display. Source it; it sets no shell options of its own.

KAOPITA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The Debian packages, in groups by what needs them. Each script asks for the groups
# of what it is about to do (kaopita_ensure_packages GROUP...), so a new package goes
# into the group of the first thing that cannot do without it:
#   build    compiling and linking the program (and the fuzz targets, which link Qt Core)
#   run      what the program itself uses while it runs: fonts, Qt's plugins and
#            translations, the tools it starts
#   display  a private X display and what drives and photographs the program on it
#            (scripts/run without a display, scripts/screenshots, the end-to-end tests)
#   test     what only the test suite uses: the clipboard managers, compositors,
#            validators and helpers of the end-to-end tests
#   fuzz     the compiler and runtime of the fuzz targets
#   package  building the Debian package and checking it (scripts/package, its
#            end-to-end test)
#   tidy     the static checks of the source (clang-tidy and its parallel runner)
#   format   the layout of the source (clang-format, the version .clang-format is for)
# qt6-base-dev brings the OpenGL and Vulkan headers that Qt6Gui's CMake package
# looks for, and the xcb platform plugin; libgl-dev is listed for clarity.
KAOPITA_PACKAGES_BUILD=(
    build-essential cmake ninja-build
    qt6-base-dev qt6-base-dev-tools libgl-dev
    # The program asks X who owns the clipboard manager's selection, and Xlib which
    # display Qt opened; the process that keeps the clipboard speaks xcb, and on Wayland
    # the data-control protocol, whose client code wayland-scanner generates.
    libxcb1-dev libx11-dev libwayland-dev libwayland-bin
    # The window fonts ask fontconfig itself which family its rules give the MS names.
    libfontconfig-dev
)
KAOPITA_PACKAGES_RUN=(
    fonts-ipafont-gothic fonts-noto-cjk
    # Qt's own texts (message box buttons, the file dialog) in Japanese.
    qt6-translations-l10n
    # Qt's Wayland plugin, so the program runs natively on a Wayland desktop.
    qt6-wayland
    # xdg-mime and gio find and start the text editor; xdg-open is the fallback.
    libglib2.0-bin xdg-utils
)
KAOPITA_PACKAGES_DISPLAY=(
    xvfb xdotool xclip x11-utils imagemagick
)
KAOPITA_PACKAGES_TEST=(
    desktop-file-utils appstream
    # The end-to-end tests' clipboard manager (xfsettingsd), its settings store and
    # session bus, and Python to ask X who owns a selection.
    xfce4-settings xfconf dbus-daemon dbus-bin python3
    # What the end-to-end tests run the program under on Wayland: weston and wl-paste.
    weston wl-clipboard
    # What a screen reader reads the program through (e2e test_screen_reader): AT-SPI's
    # bus launcher and registry, and Python's AT-SPI client.
    at-spi2-core python3-pyatspi
    # GNOME's dark theme as Qt takes it (test_dark_themes); a window manager that minimises
    # and activates windows (test_minimised_dialog, test_second_start_raises); a Wayland
    # compositor with the activation protocol, which weston 10 lacks (test_wayland_second_start),
    # and with data-control, where the clipboard is kept after the end
    # (test_wayland_clipboard_kept), and the keyboard input it takes (wtype), also for a key
    # bound in sway (test_sway_key_binding, whose other window, weston-flower, comes with weston).
    qt6-gtk-platformtheme openbox sway wtype
)
KAOPITA_PACKAGES_FUZZ=(
    clang-14 libclang-rt-14-dev
)
# With the build group's, what debian/control's Build-Depends names; the package is
# built from a clone of the tree, checked by lintian and unpacked by dpkg-deb.
KAOPITA_PACKAGES_PACKAGE=(
    debhelper dpkg-dev git lintian
)
# run-clang-tidy comes with clang-tidy.
KAOPITA_PACKAGES_TIDY=(
    clang-tidy
)
# scripts/format and the format stage call clang-format-14 by name: another version lays
# out some code differently from what .clang-format describes.
KAOPITA_PACKAGES_FORMAT=(
    clang-format-14
)

# How long a package step waits for another package manager (unattended upgrades just
# after boot, a second install) to let go of apt's locks, in seconds.
KAOPITA_APT_WAIT="${KAOPITA_APT_WAIT:-900}"

kaopita_log() {
    printf '\033[1m==> %s\033[0m\n' "$*" >&2
}

kaopita_die() {
    printf 'error: %s\n' "$*" >&2
    exit 1
}

# kaopita_missing_packages PACKAGE...: prints those that dpkg does not report as
# installed.
kaopita_missing_packages() {
    local pkg status
    for pkg in "$@"; do
        status="$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)"
        [[ "$status" == installed ]] || printf '%s\n' "$pkg"
    done
}

# kaopita_ensure_packages GROUP...: installs what the groups (build, run, display,
# test, fuzz, package, tidy, format; without a group, all of them) lack; touches neither apt's lists nor the
# network when nothing is missing. A group is checked once per run: the scripts this one starts inherit
# KAOPITA_PACKAGES_CHECKED and skip it, so a second look never meets a package that
# another package manager is configuring just then.
kaopita_ensure_packages() {
    local group list
    local -a packages=() checked=() missing=() groups=("$@")
    ((${#groups[@]} > 0)) || groups=(build run display test fuzz package tidy format)
    for group in "${groups[@]}"; do
        list="KAOPITA_PACKAGES_${group^^}"
        declare -p "$list" >/dev/null 2>&1 || kaopita_die "no package group '$group'"
        [[ " ${KAOPITA_PACKAGES_CHECKED:-} ${checked[*]} " == *" $group "* ]] && continue
        list+='[@]'
        packages+=("${!list}")
        checked+=("$group")
    done
    ((${#checked[@]} > 0)) || return 0
    mapfile -t missing < <(kaopita_missing_packages "${packages[@]}")
    if ((${#missing[@]} == 0)); then
        kaopita_log "All required packages are installed (${checked[*]})"
    else
        kaopita_log "Installing missing packages: ${missing[*]}"
        kaopita_apt_get update -q
        kaopita_apt_get install -y -q --no-install-recommends "${missing[@]}"
    fi
    KAOPITA_PACKAGES_CHECKED="${KAOPITA_PACKAGES_CHECKED:+$KAOPITA_PACKAGES_CHECKED }${checked[*]}"
    export KAOPITA_PACKAGES_CHECKED
}

# kaopita_apt_attempt DEADLINE [sudo] -- ARGS...: one run of apt-get ARGS, waiting for
# dpkg's locks until DEADLINE (in SECONDS).
kaopita_apt_attempt() {
    local deadline="$1"
    shift
    local -a asroot=()
    while [[ "$1" != -- ]]; do
        asroot+=("$1")
        shift
    done
    shift
    "${asroot[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get -o DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 1)) "$@"
}

# kaopita_apt_get ARGS...: apt-get ARGS as root. While another process holds one of
# apt's locks it waits, says so, and goes on once they are free, for KAOPITA_APT_WAIT
# seconds at most. apt waits for dpkg's locks itself (DPkg::Lock::Timeout) and says so;
# the lock of apt's lists, which apt-get update takes, it does not wait for, so an
# attempt that failed on a lock is made again here.
kaopita_apt_get() {
    [[ "$KAOPITA_APT_WAIT" =~ ^[1-9][0-9]*$ ]] || kaopita_die "KAOPITA_APT_WAIT must be a positive number of seconds"
    local -a asroot=()
    if ((EUID != 0)); then
        command -v sudo >/dev/null || kaopita_die "not root and sudo is missing; run as root: apt-get $*"
        asroot=(sudo)
    fi
    local deadline=$((SECONDS + KAOPITA_APT_WAIT)) errors output="" waited=0 busy=0 rc
    errors="$(mktemp)"
    # apt-get update is the one command retried here: what an attempt refused on the
    # lock printed ("Reading package lists...") is dropped, so a wait shows one run of it.
    # An install streams, since it waits for dpkg's locks itself and may run long.
    [[ "$1" == update ]] && output="$(mktemp)"
    while :; do
        rc=0
        if [[ -n "$output" ]]; then
            kaopita_apt_attempt "$deadline" "${asroot[@]}" -- "$@" >"$output" 2>"$errors" || rc=$?
        else
            kaopita_apt_attempt "$deadline" "${asroot[@]}" -- "$@" 2>"$errors" || rc=$?
        fi
        if ((rc == 0)) || ! grep -q 'Could not get lock' "$errors"; then
            break
        fi
        if ((SECONDS >= deadline)); then
            busy=1
            break
        fi
        ((waited)) || kaopita_log "apt is busy: $(grep -m 1 'Could not get lock' "$errors" | sed 's/^E: //'); waiting for it (at most $((deadline - SECONDS))s)"
        waited=1
        sleep 2
    done
    if [[ -n "$output" ]]; then
        cat "$output"
        rm -f "$output"
    fi
    cat "$errors" >&2
    rm -f "$errors"
    ((busy)) && kaopita_die "apt stayed busy for ${KAOPITA_APT_WAIT}s (KAOPITA_APT_WAIT); try again once the other package manager is done"
    ((waited && rc == 0)) && kaopita_log "apt is free again: apt-get $1 went on"
    return "$rc"
}

# kaopita_build_package WORK LOG: builds the Debian package from a clone of the tree in
# WORK/kaopita, so that nothing the tree holds but its tracked files (with their
# uncommitted changes) goes in and dpkg-buildpackage writes into WORK, not beside the
# tree. Prints the path of kaopita_<version>_<arch>.deb; the build's output goes to LOG.
kaopita_build_package() {
    local work="$1" log="$2" version arch
    # A tree checked out by another user (a CI runner's, say) is still ours to read: git
    # refuses such a repository unless a protected configuration names it, and the clone's
    # upload-pack reads only the global one, so these two commands get one of their own.
    printf '[safe]\n\tdirectory = %s\n\tdirectory = %s\n' "$KAOPITA_ROOT" "$KAOPITA_ROOT/.git" >"$work/gitconfig"
    local -a git=(env GIT_CONFIG_GLOBAL="$work/gitconfig" git)
    "${git[@]}" clone --quiet --no-hardlinks "$KAOPITA_ROOT" "$work/kaopita" >"$log" 2>&1 ||
        kaopita_die "could not clone $KAOPITA_ROOT: $(cat "$log")"
    # What is being worked on is what is packaged; untracked files stay out.
    "${git[@]}" -C "$KAOPITA_ROOT" diff --binary HEAD | git -C "$work/kaopita" apply --allow-empty >>"$log" 2>&1 ||
        kaopita_die "could not carry the uncommitted changes into the clone: $(cat "$log")"
    version="$(sed -n 's/^project(kaopita VERSION \([^ )]*\).*/\1/p' "$work/kaopita/CMakeLists.txt")"
    arch="$(dpkg --print-architecture)"
    (
        cd "$work/kaopita" &&
            DEB_BUILD_OPTIONS="parallel=$(kaopita_jobs)" dpkg-buildpackage -b -us -uc
    ) >>"$log" 2>&1 || kaopita_die "dpkg-buildpackage failed: $(tail -n 30 "$log")"
    [[ -f "$work/kaopita_${version}_$arch.deb" ]] ||
        kaopita_die "dpkg-buildpackage made no kaopita_${version}_$arch.deb: $(cd "$work" && ls -- *.deb 2>/dev/null)"
    printf '%s\n' "$work/kaopita_${version}_$arch.deb"
}

# How many compilers and tests run at once: KAOPITA_JOBS, or every core.
kaopita_jobs() {
    local jobs="${KAOPITA_JOBS:-$(nproc)}"
    [[ "$jobs" =~ ^[1-9][0-9]*$ ]] || kaopita_die "KAOPITA_JOBS must be a positive number"
    printf '%s\n' "$jobs"
}

# kaopita_configure BUILD_DIR [CMAKE_ARGS...]
kaopita_configure() {
    local dir="$1"
    shift
    kaopita_log "Configuring $dir"
    cmake -S "$KAOPITA_ROOT" -B "$dir" -G Ninja "$@"
}

# kaopita_build BUILD_DIR [TARGETS...]
kaopita_build() {
    local dir="$1"
    shift
    local -a targets=()
    (($# > 0)) && targets=(--target "$@")
    kaopita_log "Building $dir"
    cmake --build "$dir" --parallel "$(kaopita_jobs)" "${targets[@]}"
}

# Xvfb on a free display number. Sets KAOPITA_XVFB_PID and KAOPITA_XVFB_DISPLAY
# (":N"). The caller stops it with kaopita_stop_xvfb (put that in a trap).
# kaopita_start_xvfb WORK_DIR [TIMEOUT_SECONDS]
kaopita_start_xvfb() {
    local work="$1" timeout="${2:-30}"
    local fdfile="$work/xvfb-display"
    : >"$fdfile"
    # -displayfd picks a free display and writes its number once the server
    # accepts connections, so nothing has to guess or sleep.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
        3>"$fdfile" >"$work/xvfb.log" 2>&1 &
    KAOPITA_XVFB_PID=$!
    local deadline=$((SECONDS + timeout))
    while ! grep -qx '[0-9]\+' "$fdfile"; do
        if ! kill -0 "$KAOPITA_XVFB_PID" 2>/dev/null; then
            cat "$work/xvfb.log" >&2
            kaopita_die "Xvfb exited before it was ready"
        fi
        ((SECONDS < deadline)) || kaopita_die "Xvfb did not start within ${timeout}s"
        sleep 0.05
    done
    KAOPITA_XVFB_DISPLAY=":$(tr -d '[:space:]' <"$fdfile")"
}

kaopita_stop_xvfb() {
    if [[ -n "${KAOPITA_XVFB_PID:-}" ]]; then
        kill "$KAOPITA_XVFB_PID" 2>/dev/null || true
        wait "$KAOPITA_XVFB_PID" 2>/dev/null || true
        KAOPITA_XVFB_PID=
    fi
}

# Prints the id of the visible main window of process PID once it is mapped.
# kaopita_wait_window PID TIMEOUT_SECONDS
kaopita_wait_window() {
    local pid="$1" timeout="$2" id
    local deadline=$((SECONDS + timeout))
    while ((SECONDS < deadline)); do
        kill -0 "$pid" 2>/dev/null || return 2
        id="$(xdotool search --all --onlyvisible --pid "$pid" --name '^かおぴた$' 2>/dev/null | head -n 1)"
        if [[ -n "$id" ]]; then
            printf '%s\n' "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# kaopita_start_sway WORK [CONFIG [VARIABLE=VALUE...]]: a private sway, headless (no input
# devices, pixman), with one output of 1280 x 800, its home WORK/home and its runtime folder
# WORK/runtime; the lines of the file CONFIG are added to its configuration, and the
# variables to its environment, which the programs it starts inherit. Returns once it
# takes clients. Sway refuses to run as root: then WORK is given to nobody and
# sway runs as nobody, as must every client of it (KAOPITA_AS_USER: the command to
# put before a client's own). Sets KAOPITA_SWAY_PID and KAOPITA_SWAY_SOCKET (the name of
# its socket in WORK/runtime). The caller stops it with kaopita_stop_sway (in a trap).
kaopita_start_sway() {
    local work="$1" config="${2:-}" deadline=$((SECONDS + 30))
    shift
    (($# == 0)) || shift
    command -v sway >/dev/null || kaopita_die "sway is missing (scripts/test installs it)"
    KAOPITA_AS_USER=(env)
    if ((EUID == 0)); then
        command -v setpriv >/dev/null || kaopita_die "setpriv is missing (util-linux)"
        chown -R 65534:65534 "$work"
        KAOPITA_AS_USER=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    printf 'output HEADLESS-1 resolution 1280x800\n' >"$work/sway.config"
    if [[ -n "$config" ]]; then
        cat "$config" >>"$work/sway.config"
    fi
    "${KAOPITA_AS_USER[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/home" \
        XDG_RUNTIME_DIR="$work/runtime" "$@" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
        WLR_RENDERER=pixman sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
    KAOPITA_SWAY_PID=$!
    KAOPITA_SWAY_SOCKET=""
    until [[ -n "$KAOPITA_SWAY_SOCKET" ]]; do
        kill -0 "$KAOPITA_SWAY_PID" 2>/dev/null ||
            kaopita_die "sway did not start: $(tail -n 5 "$work/sway.log")"
        ((SECONDS < deadline)) || kaopita_die "sway did not take clients within 30s"
        KAOPITA_SWAY_SOCKET="$(find "$work/runtime" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' | head -n 1)"
        sleep 0.05
    done
}

kaopita_stop_sway() {
    if [[ -n "${KAOPITA_SWAY_PID:-}" ]]; then
        kill "$KAOPITA_SWAY_PID" 2>/dev/null || true
        wait "$KAOPITA_SWAY_PID" 2>/dev/null || true
        KAOPITA_SWAY_PID=
    fi
}

# --- The program on a private display (scripts/run, the end-to-end tests) ----------

# kaopita_private_copy WORK PROGRAM_DIR: a copy of the program folder in WORK/program,
# with a runtime folder and a home of its own beside it, so the program starts as on
# its first day and the real folder's settings are left alone.
kaopita_private_copy() {
    cp -r "$2" "$1/program"
    mkdir -m 700 "$1/runtime" "$1/home"
}

# kaopita_private_display WORK: starts Xvfb (see kaopita_start_xvfb) and makes it the
# only display of this shell and its children.
kaopita_private_display() {
    kaopita_start_xvfb "$1"
    export DISPLAY="$KAOPITA_XVFB_DISPLAY"
    unset WAYLAND_DISPLAY
}

# kaopita_app_environment WORK: sets KAOPITA_APP_ENVIRONMENT, what the program runs
# with: none of the caller's desktop session, theme or bus; the sanitizers' options
# pass through.
kaopita_app_environment() {
    KAOPITA_APP_ENVIRONMENT=(
        PATH=/usr/local/bin:/usr/bin:/bin
        HOME="$1/home"
        DISPLAY="$DISPLAY"
        XDG_RUNTIME_DIR="$1/runtime"
        LANG=C.UTF-8
        QT_QPA_PLATFORM=xcb
    )
    local name
    for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
        [[ -n "${!name:-}" ]] && KAOPITA_APP_ENVIRONMENT+=("$name=${!name}")
    done
    return 0
}

# kaopita_spawn_app WORK LOG: starts the program of WORK/program from that folder in
# that environment, in the background ($! is its process id), its output in LOG.
kaopita_spawn_app() {
    kaopita_app_environment "$1"
    (
        cd "$1/program" || exit 1
        exec env -i "${KAOPITA_APP_ENVIRONMENT[@]}" ./kaopita
    ) >"$2" 2>&1 &
}

# kaopita_kill_app PID: ends the program at once and reaps it, for a cleanup trap;
# nothing when PID is empty.
kaopita_kill_app() {
    [[ -n "$1" ]] || return 0
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# kaopita_wait_exit PID TIMEOUT_SECONDS: waits for the child PID to end, reaps it and
# sets KAOPITA_EXIT_STATUS to its status. Fails when it still runs at the deadline.
kaopita_wait_exit() {
    local pid="$1" deadline=$((SECONDS + $2))
    while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && return 1
    KAOPITA_EXIT_STATUS=0
    wait "$pid" || KAOPITA_EXIT_STATUS=$?
}

# Saves a PNG of window ID once two successive grabs agree, so the picture
# shows the window fully painted rather than half drawn.
# kaopita_screenshot_window ID OUTPUT.png TIMEOUT_SECONDS
kaopita_screenshot_window() {
    local id="$1" out="$2" timeout="$3"
    local tmp
    tmp="$(mktemp -d)"
    local deadline=$((SECONDS + timeout)) previous=""
    while ((SECONDS < deadline)); do
        if import -window "$id" "$tmp/grab.png" 2>/dev/null; then
            local sum
            sum="$(convert "$tmp/grab.png" rgb:- 2>/dev/null | md5sum)"
            if [[ "$sum" == "$previous" ]]; then
                mkdir -p "$(dirname "$out")"
                # Strip the time stamps so an unchanged window gives an unchanged file.
                convert "$tmp/grab.png" -strip "$out"
                rm -rf "$tmp"
                return 0
            fi
            previous="$sum"
        fi
        sleep 0.3
    done
    rm -rf "$tmp"
    return 1
}
