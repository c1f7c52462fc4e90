# shellcheck shell=bash disable=SC2034  # sourced; its variables are read by the callers
# Shared part of the scripts and the end-to-end tests: the packages the project needs,
# installing the missing ones, configuring and building, and starting the program on
# a private display. Source it; it sets no shell options of its own.

KAOPITA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Everything a clean Debian 12 needs to build, test and run the program.
# qt6-base-dev brings the OpenGL and Vulkan headers that Qt6Gui's CMake package
# looks for, and the xcb platform plugin; libgl-dev is listed for clarity.
KAOPITA_PACKAGES=(
    build-essential cmake ninja-build
    qt6-base-dev qt6-base-dev-tools libgl-dev
    xvfb xdotool xclip x11-utils imagemagick
    fonts-ipafont-gothic fonts-noto-cjk
    # Qt's own texts (message box buttons, the file dialog) in Japanese.
    qt6-translations-l10n
    libglib2.0-bin xdg-utils desktop-file-utils appstream
    # The end-to-end tests' clipboard manager (xfsettingsd), its settings store and
    # session bus, and Python to ask X who owns a selection.
    xfce4-settings xfconf dbus-daemon dbus-bin python3
    # The program asks X who owns the clipboard manager's selection.
    libxcb1-dev
    # Qt's Wayland plugin, so the program runs natively on a Wayland desktop, and what
    # the end-to-end tests run it under there: weston and wl-paste.
    qt6-wayland weston wl-clipboard
    # GNOME's dark theme as Qt takes it (test_dark_themes); a window manager that minimises
    # and activates windows (test_minimised_dialog, test_second_start_raises); a Wayland
    # compositor with the activation protocol, which weston 10 lacks (test_wayland_second_start).
    qt6-gtk-platformtheme openbox sway
    clang-14 libclang-rt-14-dev
)

kaopita_log() {
    printf '\033[1m==> %s\033[0m\n' "$*" >&2
}

kaopita_die() {
    printf 'error: %s\n' "$*" >&2
    exit 1
}

# Prints the packages of KAOPITA_PACKAGES that dpkg does not report as installed.
kaopita_missing_packages() {
    local pkg status
    for pkg in "${KAOPITA_PACKAGES[@]}"; do
        status="$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)"
        [[ "$status" == installed ]] || printf '%s\n' "$pkg"
    done
}

# Installs whatever is missing; touches neither apt's lists nor the network
# when everything is there already.
kaopita_ensure_packages() {
    local missing
    mapfile -t missing < <(kaopita_missing_packages)
    if ((${#missing[@]} == 0)); then
        kaopita_log "All required packages are installed"
        return 0
    fi
    kaopita_log "Installing missing packages: ${missing[*]}"
    local -a asroot=()
    if ((EUID != 0)); then
        command -v sudo >/dev/null || kaopita_die "not root and sudo is missing; install as root: apt-get install ${missing[*]}"
        asroot=(sudo)
    fi
    "${asroot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${asroot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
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
