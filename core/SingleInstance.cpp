#include "SingleInstance.h"

#include "Posix.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t LockFileMode = 0600;

} // namespace

SingleInstance::SingleInstance(FolderFile lockFile)
    : m_lockFile(std::move(lockFile))
{
}

SingleInstance::~SingleInstance()
{
    release();
}

SingleInstance::Claim SingleInstance::claim()
{
    if (m_fd.isOpen())
        return Claim::Ours;
    m_lockFile.folder().refresh();
    // A file removed or replaced between the open and the lock is opened again; a few
    // rounds are all a copy starting alongside could make necessary.
    for (int attempt = 0; attempt < 10; ++attempt) {
        bool retry = false;
        const Claim claimed = tryClaim(retry);
        if (!retry)
            return claimed;
    }
    m_failure = Result::failure(Result::Code::OpenFailed, Posix::reason(EAGAIN), m_lockFile.path());
    return Claim::Unavailable;
}

SingleInstance::Claim SingleInstance::tryClaim(bool &retry)
{
    const QByteArray name = QFile::encodeName(m_lockFile.name());
    const OpenFolder &folder = m_lockFile.folder();
    if (const int error = folder.open()) {
        m_failure =
            Result::failure(Result::Code::OpenFailed, Posix::reason(error), m_lockFile.path());
        return Claim::Unavailable;
    }
    // Not inherited: an editor started from here must not keep the lock after the
    // program has ended. Never through a link, which could lead to a file of anyone's.
    constexpr int Flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    Posix::Descriptor fd(::openat(folder.descriptor(), name.constData(), Flags | O_CREAT | O_EXCL,
                                  LockFileMode));
    const bool created = fd.isOpen();
    if (!created && errno == EEXIST)
        fd.reset(::openat(folder.descriptor(), name.constData(), Flags));
    if (!fd.isOpen()) {
        m_failure =
            Result::failure(Result::Code::OpenFailed, Posix::reason(errno), m_lockFile.path());
        return Claim::Unavailable;
    }
    // Made by root in a user's folder, it is still the user's: their next start locks it.
    if (created)
        Posix::giveToFolderOwner(fd.get(), folder.descriptor());
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)
        || !folder.ownsHere(opened.st_uid)) {
        m_failure = S_ISREG(opened.st_mode)
            ? Result::failure(Result::Code::OwnedByAnother, {}, m_lockFile.path())
            : Result::notRegularFile(m_lockFile.path());
        return Claim::Unavailable;
    }
    // Ours, so whoever else could read it is shut out again.
    if ((opened.st_mode & 07777) != LockFileMode)
        (void)::fchmod(fd.get(), LockFileMode);
    int locked;
    do
        locked = ::flock(fd.get(), LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK)
            return Claim::HeldByAnother;
        m_failure =
            Result::failure(Result::Code::OpenFailed, Posix::reason(error), m_lockFile.path());
        return Claim::Unavailable;
    }
    // The lock counts only on the file that still has the name: one removed meanwhile
    // would be locked where no later start looks.
    struct stat named {};
    if (::fstatat(folder.descriptor(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || !Posix::sameFile(named, opened)) {
        retry = true;
        return Claim::Unavailable;
    }
    m_fd = std::move(fd);
    return Claim::Ours;
}

void SingleInstance::release()
{
    // Closing the descriptor drops the lock, the way the end of the process does.
    m_fd.reset();
}
