#include "ClipboardKeeper.h"
#include "DisplayServer.h"
#include "KeeperProtocol.h"
#include "Posix.h"
#include "X11Connection.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLatin1StringView>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
// Last: its macros would clash with the names of Qt's headers.
#include <X11/Xlib.h>

extern char **environ;

using namespace Qt::StringLiterals;

namespace {

// A keeper that never answers is given up on, so the program still ends; under the
// sanitizers a start can take seconds.
constexpr int ReadyTimeoutMs = 20000;

// The window that owns the selection, XCB_NONE when none does or X can't be asked.
xcb_window_t selectionOwner(const char *name)
{
    xcb_connection_t *connection = X11Connection::get();
    if (!connection)
        return XCB_NONE;
    const xcb_atom_t selection = X11Connection::existingAtom(connection, name);
    // An atom nobody made yet: nobody owns that selection.
    if (selection == XCB_ATOM_NONE)
        return XCB_NONE;
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection),
                                      nullptr);
    if (!owner)
        return XCB_NONE;
    const xcb_window_t window = owner->owner;
    std::free(owner);
    return window;
}

// The display Qt opened, which `-display` may have named where DISPLAY names another or
// none at all.
std::string displayName()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (Display *display = x11 ? x11->display() : nullptr)
        return XDisplayString(display);
    const char *variable = std::getenv("DISPLAY");
    return variable ? variable : "";
}

// The caller's environment (its X authority, the sanitizers' options), with the display
// this process uses. A Wayland socket handed to this process by its descriptor is
// this process's own: the keeper connects by WAYLAND_DISPLAY.
std::vector<std::string> keeperEnvironment()
{
    std::vector<std::string> environment;
    for (char **entry = environ; *entry; ++entry) {
        const std::string_view variable(*entry);
        if (!variable.starts_with("DISPLAY=") && !variable.starts_with("WAYLAND_SOCKET="))
            environment.emplace_back(variable);
    }
    environment.emplace_back("DISPLAY=" + displayName());
    return environment;
}

// Starts the keeper with its standard input and output on the given pipe ends, its
// errors on /dev/null and a session of its own, so a terminal closing doesn't end it.
int spawnKeeper(const QString &executable, int input, int output, pid_t *pid)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int number : {SIGPIPE, SIGTERM, SIGINT, SIGHUP})
        sigaddset(&defaults, number);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const QByteArray path = QFile::encodeName(executable);
    std::vector<std::string> environment = keeperEnvironment();
    std::vector<char *> envp;
    envp.reserve(environment.size() + 1);
    for (std::string &variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    // The name a process list shows, whatever folder the program lives in.
    char name[] = "kaopita-clipboard";
    static_assert(sizeof name == sizeof KeeperProtocol::ExecutableName);
    char wayland[] = "--wayland";
    static_assert(sizeof wayland == sizeof KeeperProtocol::WaylandArgument);
    char *argv[] = {name, DisplayServer::isWayland() ? wayland : nullptr, nullptr};

    const int error = posix_spawn(pid, path.constData(), &actions, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

bool makePipe(Posix::Descriptor (&ends)[2])
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    ends[0].reset(fds[0]);
    ends[1].reset(fds[1]);
    return true;
}

// Waits for the keeper's one byte; until then this process still answers pastes, and the
// keeper's question for the time stamp of this process's copy, which it takes over with and
// waits for: the wait wakes for the pipe and for the display's events alike.
char awaitKeeper(int fd)
{
    const QDeadlineTimer deadline(ReadyTimeoutMs);
    bool woken = false;
    QSocketNotifier readable(fd, QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, [&woken] { woken = true; });
    // Only wakes the wait below at the deadline.
    QTimer timeout;
    timeout.setSingleShot(true);
    timeout.start(ReadyTimeoutMs);
    // No event loop of its own: a quit of the application (a second SIGTERM) would end
    // one at once.
    while (!woken && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    pollfd ready = {fd, POLLIN, 0};
    char byte = 0;
    if (::poll(&ready, 1, 0) > 0 && ::read(fd, &byte, 1) == 1)
        return byte;
    return 0;
}

} // namespace

bool ClipboardKeeper::isNeeded()
{
    if (!QGuiApplication::clipboard()->ownsClipboard())
        return false;
    // The keeper itself learns whether the compositor can keep the copy by it.
    if (DisplayServer::isWayland())
        return true;
    return QGuiApplication::platformName() == u"xcb"
        && selectionOwner("CLIPBOARD_MANAGER") == XCB_NONE;
}

Result ClipboardKeeper::handOver(const QString &keeperFolder)
{
    // On Wayland there is no X connection and no owner window: 0.
    const QByteArray message = QByteArray::number(selectionOwner("CLIPBOARD")) + '\n'
        + QGuiApplication::clipboard()->text(QClipboard::Clipboard).toUtf8();
    // Each pipe's ends, read end first.
    Posix::Descriptor input[2];
    Posix::Descriptor ready[2];
    if (!makePipe(input) || !makePipe(ready))
        return Result::failure(Result::Code::LaunchFailed, Posix::reason(errno));
    const QString executable =
        keeperFolder + u'/' + QLatin1StringView(KeeperProtocol::ExecutableName);
    pid_t pid = 0;
    const int spawned = spawnKeeper(executable, input[0].get(), ready[1].get(), &pid);
    input[0].reset();
    ready[1].reset();
    // A keeper that ended early must not end this process by SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    const bool sent = spawned == 0 && Posix::writeAll(input[1].get(), message) == 0;
    input[1].reset();
    const char answer = sent ? awaitKeeper(ready[0].get()) : char(0);
    ready[0].reset();
    if (spawned != 0)
        return Result::failure(Result::Code::LaunchFailed, Posix::reason(spawned), executable);
    if (answer == KeeperProtocol::Ready || answer == KeeperProtocol::NothingToKeep)
        return Result::ok();
    return Result::failure(Result::Code::LaunchFailed,
                           u"the process keeping it did not take the clipboard"_s, executable);
}
