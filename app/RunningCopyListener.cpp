#include "RunningCopyListener.h"

#include "Posix.h"
#include "ProgramPaths.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// How long a connected start may take to hand over its few bytes.
constexpr int RequestMilliseconds = 1000;

// A descriptor of the program folder.
Posix::Descriptor openFolder(const QString &path)
{
    return Posix::Descriptor(::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The request's bytes, read until the empty line that ends it, the end of the stream, the
// size limit or the deadline.
QByteArray readRequest(int fd)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(RequestMilliseconds);
    QByteArray bytes;
    char buffer[512];
    while (bytes.size() < StartRequest::MaxBytes && !bytes.endsWith("\n\n") && bytes != "\n") {
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        if (count > 0) {
            bytes.append(buffer, count);
            continue;
        }
        if (count == 0 || (errno != EINTR && errno != EAGAIN))
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{fd, POLLIN, 0};
        if (left.count() <= 0 || (errno == EAGAIN && ::poll(&entry, 1, int(left.count())) <= 0))
            break;
    }
    return bytes;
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

bool RunningCopyListener::fail(const QString &what)
{
    m_reason = what + u": "_s + Posix::reason(errno);
    m_fd.reset();
    return false;
}

bool RunningCopyListener::listen(const QString &programFolder)
{
    m_programFolder = programFolder;
    const QByteArray name = QFile::encodeName(ProgramPaths::socketName());
    const QString path = ProgramPaths::joinProgramFolder(programFolder, ProgramPaths::socketName());
    const Posix::Descriptor folder = openFolder(programFolder);
    if (!folder.isOpen())
        return fail(programFolder);
    struct stat existing {};
    if (::fstatat(folder.get(), name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISSOCK(existing.st_mode) || existing.st_uid != ::getuid()) {
            errno = EEXIST;
            return fail(path);
        }
        // Left by a copy that was killed: no copy but this one can be listening.
        if (::unlinkat(folder.get(), name.constData(), 0) != 0 && errno != ENOENT)
            return fail(path);
    }

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bound = "/proc/self/fd/" + QByteArray::number(folder.get()) + '/' + name;
    std::memcpy(address.sun_path, bound.constData(), size_t(bound.size()));
    m_fd.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!m_fd.isOpen())
        return fail(path);
    // Made 0600 from the start, so no other user can ever connect.
    const mode_t mask = ::umask(0177);
    const int result = ::bind(m_fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address);
    ::umask(mask);
    if (result != 0)
        return fail(path);
    struct stat made {};
    if (::fstatat(folder.get(), name.constData(), &made, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(path);
    m_device = made.st_dev;
    m_inode = made.st_ino;
    if (::listen(m_fd.get(), 8) != 0)
        return fail(path);
    m_notifier = new QSocketNotifier(m_fd.get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RunningCopyListener::accept);
    return true;
}

void RunningCopyListener::accept()
{
    Posix::Descriptor accepted(::accept4(m_fd.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!accepted.isOpen())
        return;
    const int connection = accepted.get();
    std::optional<StartRequest> request;
    if (StartRequest::peerIsThisUser(connection))
        request = StartRequest::decode(readRequest(connection));
    if (request) {
        // Answered first: the new start may end while the window comes forward.
        static constexpr char Answer[] = "ok\n";
        [[maybe_unused]] const ssize_t sent = ::send(connection, Answer, sizeof Answer - 1, MSG_NOSIGNAL);
    }
    accepted.reset();
    if (request)
        emit startRequested(*request);
}

void RunningCopyListener::close()
{
    if (!m_fd.isOpen())
        return;
    delete m_notifier;
    m_notifier = nullptr;
    m_fd.reset();
    const Posix::Descriptor folder = openFolder(m_programFolder);
    const QByteArray name = QFile::encodeName(ProgramPaths::socketName());
    struct stat now {};
    if (folder.isOpen() && ::fstatat(folder.get(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0
        && now.st_dev == m_device && now.st_ino == m_inode)
        ::unlinkat(folder.get(), name.constData(), 0);
}
