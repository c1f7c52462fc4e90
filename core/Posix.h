#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <sys/types.h>

struct stat;

// The few POSIX pieces every part of the program that works on descriptors needs, in one
// place, so that each close, each whole write and each reason text is done one way.
namespace Posix {

// A descriptor that closes itself; moving it hands the descriptor on.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    Descriptor(Descriptor &&other) noexcept
        : m_fd(other.release())
    {
    }
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    bool isOpen() const { return m_fd >= 0; }
    void reset(int fd = -1);
    // Closes now and tells whether the close went well (a late write error shows here).
    bool close();

private:
    int m_fd = -1;
};

// Writes every byte, retrying after a signal and after a short write (so that a second
// attempt fails with the system's reason). 0 when all went, otherwise the errno that
// stopped it.
int writeAll(int fd, QByteArrayView bytes);

// The system's own text for an errno value.
QString reason(int error);

// The path that reaches what the descriptor is open on (/proc/self/fd/N).
QByteArray descriptorPath(int fd);
// Where what the descriptor is open on is now, as a path without links; nullopt where the
// system cannot tell (no /proc).
std::optional<QByteArray> whereIs(int fd);

// Whether both describe one file, by device and inode.
bool sameFile(const struct stat &a, const struct stat &b);
// Whether both paths lead to one file (links followed): a second name, a link or another
// path to the same folder still counts.
bool sameFile(const QString &a, const QString &b);

// A file this process has just made in a folder that another user owns goes to that user,
// owner and group, where the process may give it (as root): one start as root must leave
// nothing in the folder that its owner can no longer open, replace or lock. Elsewhere, or
// where the process may not, the file stays as it was made.
void giveToFolderOwner(int fd, int folder);

} // namespace Posix
