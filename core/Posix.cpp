#include "Posix.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace Posix {

void Descriptor::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

bool Descriptor::close()
{
    const int fd = release();
    return ::close(fd) == 0;
}

int writeAll(int fd, QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        left -= written;
    }
    return 0;
}

QString reason(int error)
{
    return qt_error_string(error);
}

QByteArray descriptorPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

std::optional<QByteArray> whereIs(int fd)
{
    QByteArray real(PATH_MAX, Qt::Uninitialized);
    const ssize_t size =
        ::readlink(descriptorPath(fd).constData(), real.data(), size_t(real.size()));
    if (size < 0 || size >= real.size())
        return std::nullopt;
    real.truncate(size);
    return real;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && sameFile(first, second);
}

void giveToFolderOwner(int fd, int folder)
{
    struct stat made {};
    struct stat in {};
    if (::fstat(fd, &made) != 0 || ::fstat(folder, &in) != 0 || in.st_uid == ::geteuid()
        || (made.st_uid == in.st_uid && made.st_gid == in.st_gid))
        return;
    (void)!::fchown(fd, in.st_uid, in.st_gid);
}

} // namespace Posix
