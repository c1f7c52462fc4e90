#include "ClipboardKeeper.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>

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

extern char **environ;

using namespace Qt::StringLiterals;

namespace {

constexpr char KeeperVariable[] = "KAOPITA_KEEP_CLIPBOARD";
// Under the sanitizers a start of Qt takes seconds.
constexpr int ReadyTimeoutMs = 20000;
constexpr char Ready = '1';
constexpr char NothingToKeep = '0';

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The window that owns the selection, XCB_NONE when none does or X can't be asked.
xcb_window_t selectionOwner(const char *name)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return XCB_NONE;
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name), nullptr);
    if (!atom)
        return XCB_NONE;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    // An atom nobody made yet: nobody owns that selection.
    if (selection == XCB_ATOM_NONE)
        return XCB_NONE;
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (!owner)
        return XCB_NONE;
    const xcb_window_t window = owner->owner;
    std::free(owner);
    return window;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeAll(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

QByteArray readAll(int fd)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return bytes;
        bytes.append(buffer, got);
    }
}

// The caller's environment, with the marker and the X11 platform of the process that
// hands over.
std::vector<std::string> keeperEnvironment()
{
    std::vector<std::string> environment;
    for (char **entry = environ; *entry; ++entry) {
        const std::string_view variable(*entry);
        if (variable.starts_with("QT_QPA_PLATFORM=") || variable.starts_with(KeeperVariable))
            continue;
        environment.emplace_back(variable);
    }
    environment.emplace_back(std::string(KeeperVariable) + "=1");
    environment.emplace_back("QT_QPA_PLATFORM=xcb");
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
    for (std::string &variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(path.constData()), nullptr};

    const int error = posix_spawn(pid, path.constData(), &actions, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

// Waits for the keeper's one byte; until then this process still answers pastes.
char awaitKeeper(int fd)
{
    const QDeadlineTimer deadline(ReadyTimeoutMs);
    for (;;) {
        pollfd ready = {fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, 20);
        if (polled > 0) {
            char byte = 0;
            return ::read(fd, &byte, 1) == 1 ? byte : char(0);
        }
        if ((polled < 0 && errno != EINTR) || deadline.hasExpired())
            return 0;
        QCoreApplication::processEvents();
    }
}

void report(char byte)
{
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, &byte, 1);
    // From here on nobody reads what this process prints.
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
}

} // namespace

bool ClipboardKeeper::isKeeperProcess()
{
    return qEnvironmentVariableIsSet(KeeperVariable);
}

int ClipboardKeeper::serve(int &argc, char **argv)
{
    qunsetenv(KeeperVariable);
    // Holds no folder: the program's may be moved or unmounted while this one serves.
    [[maybe_unused]] const int changed = ::chdir("/");
    // The clipboard's owner when the program handed over, a line feed, then the text.
    const QByteArray input = readAll(STDIN_FILENO);
    const qsizetype lineEnd = input.indexOf('\n');
    bool valid = lineEnd > 0;
    const xcb_window_t handedOverBy = valid ? input.left(lineEnd).toUInt(&valid) : XCB_NONE;
    if (!valid) {
        report(NothingToKeep);
        return 1;
    }
    const QString text = QString::fromUtf8(input.mid(lineEnd + 1));

    QGuiApplication app(argc, argv);
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Another program took the clipboard meanwhile: its text is the one to keep, not this.
    if (selectionOwner("CLIPBOARD") != handedOverBy) {
        report(NothingToKeep);
        return 0;
    }
    clipboard->setText(text, QClipboard::Clipboard);
    if (!clipboard->ownsClipboard()) {
        report(NothingToKeep);
        return 1;
    }
    QObject::connect(clipboard, &QClipboard::changed, &app, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    report(Ready);
    return app.exec();
}

bool ClipboardKeeper::isNeeded()
{
    return QGuiApplication::platformName() == u"xcb"
        && QGuiApplication::clipboard()->ownsClipboard()
        && selectionOwner("CLIPBOARD_MANAGER") == XCB_NONE;
}

Result ClipboardKeeper::handOver(const QString &executable)
{
    const QByteArray message = QByteArray::number(selectionOwner("CLIPBOARD")) + '\n'
        + QGuiApplication::clipboard()->text(QClipboard::Clipboard).toUtf8();
    int input[2];
    int ready[2];
    if (::pipe2(input, O_CLOEXEC) != 0)
        return Result::failure(Result::Code::LaunchFailed, systemReason(errno));
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(input[0]);
        ::close(input[1]);
        return Result::failure(Result::Code::LaunchFailed, systemReason(error));
    }
    pid_t pid = 0;
    const int spawned = spawnKeeper(executable, input[0], ready[1], &pid);
    ::close(input[0]);
    ::close(ready[1]);
    // A keeper that ended early must not end this process by SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    const bool sent = spawned == 0 && writeAll(input[1], message);
    ::close(input[1]);
    const char answer = sent ? awaitKeeper(ready[0]) : char(0);
    ::close(ready[0]);
    if (spawned != 0)
        return Result::failure(Result::Code::LaunchFailed, systemReason(spawned), executable);
    if (answer == Ready || answer == NothingToKeep)
        return Result::ok();
    return Result::failure(Result::Code::LaunchFailed, u"no answer from the process keeping it"_s,
                           executable);
}
