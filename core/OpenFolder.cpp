#include "OpenFolder.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

OpenFolder::OpenFolder(QString path)
    : m_path(std::move(path))
    , m_state(std::make_shared<State>())
{
}

QString OpenFolder::joined(const QString &folder, const QString &name)
{
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

int OpenFolder::open() const
{
    State &state = *m_state;
    if (state.fd.isOpen())
        return 0;
    const QByteArray native = QFile::encodeName(m_path);
    bool readable = true;
    Posix::Descriptor fd(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isOpen() && errno == EACCES) {
        readable = false;
        fd.reset(::open(native.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    struct stat info {};
    if (!fd.isOpen() || ::fstat(fd.get(), &info) != 0)
        return errno;
    // Where the descriptor really is, which a link swapped in on the way while it was being
    // opened cannot hide.
    QByteArray real = Posix::whereIs(fd.get()).value_or(QByteArray());
    if (real.isEmpty()) {
        char *resolved = ::realpath(native.constData(), nullptr);
        if (!resolved)
            return errno;
        real = resolved;
        std::free(resolved);
    }
    state.fd = std::move(fd);
    state.readable = readable;
    state.resolved = std::move(real);
    state.owner = info.st_uid;
    state.group = info.st_gid;
    return 0;
}

int OpenFolder::refresh() const
{
    State &state = *m_state;
    if (state.fd.isOpen()) {
        struct stat named {};
        struct stat kept {};
        if (::stat(QFile::encodeName(m_path).constData(), &named) == 0
            && ::fstat(state.fd.get(), &kept) == 0 && Posix::sameFile(named, kept)) {
            // The owner may have changed (a chown of the folder); the folder has not.
            state.owner = kept.st_uid;
            state.group = kept.st_gid;
            return 0;
        }
        state = State();
    }
    return open();
}

bool OpenFolder::ownedHere(uid_t owner, uid_t folderOwner)
{
    return owner == ::geteuid() || owner == folderOwner;
}

sockaddr_un OpenFolder::socketAddress(const QByteArray &name) const
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = Posix::descriptorPath(descriptor()) + '/' + name;
    // A descriptor's number and a bare name of the program's own always fit.
    std::memcpy(address.sun_path, path.constData(),
                std::min(size_t(path.size()), sizeof address.sun_path - 1));
    return address;
}
