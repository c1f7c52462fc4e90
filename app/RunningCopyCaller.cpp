#include "RunningCopyCaller.h"

#include "ProgramFolders.h"
#include "SocketPeer.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Waits for the socket to be ready for `events`, at most until the deadline.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, int(left.count()));
        if (ready > 0)
            return (entry.revents & events) != 0;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// Connects to the socket at the name in the folder: the connected socket, or not open with
// the errno of the failure.
Posix::Descriptor connectAt(const OpenFolder &socketFolder, int &error)
{
    error = socketFolder.refresh();
    if (error != 0)
        return {};
    const int folder = socketFolder.descriptor();
    const QByteArray name = QFile::encodeName(ProgramFolders::socketName());
    // Another user's link could lead to any socket of this user's, which would then be
    // handed the startup id and the activation token.
    struct stat before {};
    if (::fstatat(folder, name.constData(), &before, AT_SYMLINK_NOFOLLOW) != 0) {
        error = errno;
        return {};
    }
    if (S_ISLNK(before.st_mode) && !socketFolder.ownsHere(before.st_uid)) {
        error = EACCES;
        return {};
    }
    const sockaddr_un address = socketFolder.socketAddress(name);
    Posix::Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.isOpen()) {
        error = errno;
        return {};
    }
    int connected;
    do
        connected =
            ::connect(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address);
    while (connected != 0 && errno == EINTR);
    if (connected != 0) {
        error = errno;
        return {};
    }
    // A link swapped in while connecting shows as another file at the name.
    struct stat after {};
    if (::fstatat(folder, name.constData(), &after, AT_SYMLINK_NOFOLLOW) != 0
        || !Posix::sameFile(before, after)
        || (after.st_mode & S_IFMT) != (before.st_mode & S_IFMT)) {
        error = ELOOP;
        return {};
    }
    return fd;
}

} // namespace

Posix::Descriptor RunningCopyCaller::connectTo(const OpenFolder &socketFolder)
{
    int error = 0;
    return connectAt(socketFolder, error);
}

bool RunningCopyCaller::someoneListens(const OpenFolder &socketFolder)
{
    int error = 0;
    const Posix::Descriptor connection = connectAt(socketFolder, error);
    // A listener whose queue is full is alive all the same.
    return connection.isOpen() || error == EAGAIN;
}

bool RunningCopyCaller::send(const StartRequest &request, const OpenFolder &socketFolder,
                             int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const Posix::Descriptor connection = connectTo(socketFolder);
    if (!connection.isOpen())
        return false;
    const int fd = connection.get();
    // The launch feedback id and the token go to nobody but this user's own copy.
    bool answered = SocketPeer::isThisUser(fd);
    const QByteArray bytes = request.encode();
    qsizetype written = 0;
    while (answered && written < bytes.size()) {
        const ssize_t count =
            ::send(fd, bytes.constData() + written, size_t(bytes.size() - written), MSG_NOSIGNAL);
        if (count > 0)
            written += count;
        else if (count < 0 && errno != EINTR
                 && (errno != EAGAIN || !waitFor(fd, POLLOUT, deadline)))
            answered = false;
    }
    constexpr std::string_view Answer = StartRequest::Answer;
    char reply[Answer.size()] = {};
    size_t got = 0;
    while (answered && got < Answer.size()) {
        const ssize_t count = ::recv(fd, reply + got, Answer.size() - got, 0);
        if (count > 0)
            got += size_t(count);
        else if (count == 0
                 || (errno != EINTR && (errno != EAGAIN || !waitFor(fd, POLLIN, deadline))))
            answered = false;
    }
    return answered && std::string_view(reply, got) == Answer;
}
