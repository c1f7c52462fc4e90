#include "SingleInstance.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SingleInstance::SingleInstance(QString executablePath) : m_executablePath(std::move(executablePath))
{
}

SingleInstance::~SingleInstance()
{
    release();
}

SingleInstance::Claim SingleInstance::claim()
{
    if (m_fd >= 0)
        return Claim::Ours;
    // Read-only: a running executable cannot be opened for writing, and the lock needs
    // none. Not inherited: an editor started from here must not keep the lock after the
    // program has ended.
    const int fd = ::open(QFile::encodeName(m_executablePath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_reason = QString::fromLocal8Bit(std::strerror(errno));
        return Claim::Unavailable;
    }
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Claim::HeldByAnother;
        m_reason = QString::fromLocal8Bit(std::strerror(error));
        return Claim::Unavailable;
    }
    m_fd = fd;
    return Claim::Ours;
}

void SingleInstance::release()
{
    // Closing the descriptor drops the lock, the way the end of the process does.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
