#include "FileLock.h"

#include "Posix.h"
#include "TextFile.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Short, so that a waiting copy finds the lock free in the gap between two operations of
// another; a lock's own wait (F_OFD_SETLKW) has no deadline, which a window cannot do without.
constexpr std::chrono::milliseconds PollInterval{1};

bool namesFile(const FolderFile &file, int fd)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && file.lookUp(named) && Posix::sameFile(held, named);
}

} // namespace

FileLock::~FileLock()
{
    release();
}

void FileLock::release()
{
    m_fd.reset(); // closing the last descriptor drops the lock
    m_created = false;
}

Result FileLock::acquire(const FolderFile &file, Missing missing, std::chrono::milliseconds wait)
{
    release();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const TextFile::Create create =
        missing == Missing::Create ? TextFile::Create::IfMissing : TextFile::Create::No;
    for (;;) {
        ResultOf<TextFile::OpenedFile> opened = TextFile::openRegular(file, O_WRONLY, create);
        if (!opened)
            return opened.result();
        Posix::Descriptor &fd = opened->fd;
        bool locked = false;
        while (!locked) {
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            if (::fcntl(fd.get(), F_OFD_SETLK, &whole) == 0) {
                locked = true;
            } else if (errno == EINTR) {
                continue;
            } else if (errno != EAGAIN && errno != EACCES) {
                return Result::failure(Result::Code::OpenFailed, Posix::reason(errno), file.path());
            } else if (std::chrono::steady_clock::now() >= deadline) {
                return Result::busy(file.path());
            } else {
                std::this_thread::sleep_for(PollInterval);
            }
        }
        if (namesFile(file, fd.get())) {
            m_fd = std::move(fd);
            m_created = opened->created;
            return Result::ok();
        }
        // The file locked is no longer the one the path names: another copy replaced or
        // removed it while this one waited.
        if (std::chrono::steady_clock::now() >= deadline)
            return Result::busy(file.path());
    }
}
