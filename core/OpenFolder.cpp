#include "OpenFolder.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OpenFolder::OpenFolder(QString path)
    : m_path(std::move(path))
    , m_state(std::make_shared<State>())
{
}

QString OpenFolder::join(const QString &name) const
{
    if (m_path.endsWith(u'/'))
        return m_path + name;
    return m_path + u'/' + name;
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
    QByteArray real(PATH_MAX, Qt::Uninitialized);
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd.get());
    const ssize_t size = ::readlink(self.constData(), real.data(), size_t(real.size()));
    if (size > 0 && size < real.size() && real.startsWith('/')) {
        real.truncate(size);
    } else if (char *resolved = ::realpath(native.constData(), nullptr)) {
        real = resolved;
        std::free(resolved);
    } else {
        return errno;
    }
    state.fd = std::move(fd);
    state.readable = readable;
    state.resolved = std::move(real);
    state.owner = info.st_uid;
    return 0;
}

void OpenFolder::refresh() const
{
    State &state = *m_state;
    if (state.fd.isOpen()) {
        struct stat named {};
        struct stat kept {};
        if (::stat(QFile::encodeName(m_path).constData(), &named) == 0
            && ::fstat(state.fd.get(), &kept) == 0 && Posix::sameFile(named, kept)) {
            // The owner may have changed (a chown of the folder); the folder has not.
            state.owner = kept.st_uid;
            return;
        }
        state = State();
    }
    (void)open();
}

QByteArray OpenFolder::descriptorPath(const QByteArray &name) const
{
    return "/proc/self/fd/" + QByteArray::number(descriptor()) + '/' + name;
}
