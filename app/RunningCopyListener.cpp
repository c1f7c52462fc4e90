#include "RunningCopyListener.h"

#include "Posix.h"
#include "ProgramFolders.h"
#include "RunningCopyCaller.h"
#include "SocketPeer.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Whether the bytes read so far are a whole request: up to the empty line that ends it.
bool isWhole(const QByteArray &bytes)
{
    return bytes == "\n" || bytes.endsWith("\n\n");
}

} // namespace

RunningCopyListener::RunningCopyListener(QObject *parent)
    : QObject(parent)
{
}

RunningCopyListener::~RunningCopyListener()
{
    close();
}

bool RunningCopyListener::fail(const QString &what, int error)
{
    m_reason = what + u": "_s + Posix::reason(error);
    m_fd.reset();
    return false;
}

bool RunningCopyListener::listen(const OpenFolder &socketFolder)
{
    m_socketFolder = socketFolder;
    const QByteArray name = QFile::encodeName(ProgramFolders::socketName());
    const QString path = socketFolder.join(ProgramFolders::socketName());
    if (const int error = socketFolder.refresh())
        return fail(socketFolder.path(), error);
    const int folder = socketFolder.descriptor();
    const uid_t folderOwner = socketFolder.owner();
    struct stat existing {};
    if (::fstatat(folder, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISSOCK(existing.st_mode) || !socketFolder.ownsHere(existing.st_uid))
            return fail(path, EEXIST);
        // A copy whose lock file was removed or replaced still listens: its socket stays.
        if (RunningCopyCaller::someoneListens(socketFolder))
            return fail(path, EADDRINUSE);
        // Left by a copy that was killed.
        if (::unlinkat(folder, name.constData(), 0) != 0 && errno != ENOENT)
            return fail(path, errno);
    } else if (errno != ENOENT) {
        return fail(path, errno);
    }

    const sockaddr_un address = socketFolder.socketAddress(name);
    m_fd.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!m_fd.isOpen())
        return fail(path, errno);
    // Made 0600 from the start, so no other user can ever connect.
    const mode_t mask = ::umask(0177);
    const int result =
        ::bind(m_fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address);
    const int bindError = errno;
    ::umask(mask);
    if (result != 0) {
        // Some file systems (FUSE exFAT) leave an empty file behind a bind they refuse,
        // which would keep every later start from listening. Nothing was at the name
        // before the bind, so what is there now of this user's is the bind's.
        struct stat left {};
        if (bindError != EADDRINUSE
            && ::fstatat(folder, name.constData(), &left, AT_SYMLINK_NOFOLLOW) == 0
            && left.st_uid == ::geteuid()
            && (S_ISSOCK(left.st_mode) || (S_ISREG(left.st_mode) && left.st_size == 0)))
            ::unlinkat(folder, name.constData(), 0);
        return fail(path, bindError);
    }
    if (::fstatat(folder, name.constData(), &m_made, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(path, errno);
    if (!S_ISSOCK(m_made.st_mode))
        return fail(path, EEXIST);
    // A socket node can't be changed through the socket: by its name, never through a
    // link, and only while the name is still the node the bind made.
    if (folderOwner != ::geteuid()) {
        (void)!::fchownat(folder, name.constData(), folderOwner, socketFolder.group(),
                          AT_SYMLINK_NOFOLLOW);
        struct stat given {};
        if (::fstatat(folder, name.constData(), &given, AT_SYMLINK_NOFOLLOW) != 0)
            return fail(path, errno);
        if (!Posix::sameFile(given, m_made))
            return fail(path, EEXIST);
    }
    if (::listen(m_fd.get(), 8) != 0) {
        const int error = errno;
        removeSocket();
        return fail(path, error);
    }
    m_notifier = new QSocketNotifier(m_fd.get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RunningCopyListener::accept);
    return true;
}

void RunningCopyListener::accept()
{
    for (;;) {
        Posix::Descriptor accepted(::accept4(m_fd.get(), nullptr, nullptr,
                                             SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!accepted.isOpen())
            return;
        // Another user's process goes at once; so does one more than the callers taken.
        if (!SocketPeer::isThisUser(accepted.get()) || m_callers.size() >= MaxCallers)
            continue;
        auto caller = std::make_unique<Caller>();
        Caller *const taken = caller.get();
        taken->fd = std::move(accepted);
        taken->notifier = new QSocketNotifier(taken->fd.get(), QSocketNotifier::Read, this);
        connect(taken->notifier, &QSocketNotifier::activated, this, [this, taken] { read(taken); });
        taken->deadline = new QTimer(this);
        taken->deadline->setSingleShot(true);
        connect(taken->deadline, &QTimer::timeout, this, [this, taken] { drop(taken); });
        taken->deadline->start(RequestMilliseconds);
        m_callers.push_back(std::move(caller));
        // Bytes that came with the connection are read now.
        read(taken);
    }
}

void RunningCopyListener::read(Caller *caller)
{
    char buffer[512];
    while (caller->bytes.size() < StartRequest::MaxBytes && !isWhole(caller->bytes)) {
        const ssize_t count = ::recv(caller->fd.get(), buffer, sizeof buffer, 0);
        if (count > 0) {
            caller->bytes.append(buffer, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EAGAIN)
            return; // the rest comes later, or the deadline does
        break;      // the caller is gone
    }
    std::optional<StartRequest> request;
    if (isWhole(caller->bytes))
        request = StartRequest::decode(caller->bytes);
    if (request) {
        // Answered first: the new start may end while the window comes forward.
        [[maybe_unused]] const ssize_t sent = ::send(caller->fd.get(), StartRequest::Answer.data(),
                                                     StartRequest::Answer.size(), MSG_NOSIGNAL);
    }
    drop(caller);
    if (request)
        emit startRequested(*request);
}

void RunningCopyListener::drop(Caller *caller)
{
    // Called from the caller's own notifier or timer, which live on until the event loop
    // is back.
    caller->notifier->setEnabled(false);
    caller->notifier->deleteLater();
    caller->deadline->stop();
    caller->deadline->deleteLater();
    std::erase_if(m_callers,
                  [caller](const std::unique_ptr<Caller> &held) { return held.get() == caller; });
}

void RunningCopyListener::removeSocket()
{
    const QByteArray name = QFile::encodeName(ProgramFolders::socketName());
    const int folder = m_socketFolder.descriptor();
    struct stat now {};
    if (::fstatat(folder, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0
        && Posix::sameFile(now, m_made))
        ::unlinkat(folder, name.constData(), 0);
}

void RunningCopyListener::close()
{
    while (!m_callers.empty())
        drop(m_callers.back().get());
    if (!m_fd.isOpen())
        return;
    delete m_notifier;
    m_notifier = nullptr;
    m_fd.reset();
    removeSocket();
}
