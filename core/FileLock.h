#pragma once

#include "FolderFile.h"
#include "Posix.h"
#include "Result.h"

#include <QString>

#include <chrono>

// An exclusive advisory lock on one file, which every copy of the program takes before it
// changes the file: copies in other program folders that reach the same file through a
// symbolic link meet on it too. It is a write lock of the open file description, taken on
// a descriptor opened for writing, so only someone who may write the file can hold it (a
// flock would let anyone who may read it keep every copy from saving). The lock is held
// from acquire() until release() or the end of the object.
class FileLock
{
public:
    static constexpr std::chrono::milliseconds DefaultWait{2000};

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    enum class Missing { Fail, Create };
    // Locks the file its name names when the lock is had: a replace that came between
    // the open and the lock put another file there, and the lock is taken again on that.
    // Busy after `wait`; NotRegularFile, without waiting, for a FIFO, a device or a folder.
    // With Missing::Create a missing file is made (empty); createdFile() then says so.
    Result acquire(const FolderFile &file, Missing missing,
                   std::chrono::milliseconds wait = DefaultWait);
    void release();

    // Only the tests ask: whether a failed or released lock let its descriptor go.
    bool isHeld() const { return m_fd.isOpen(); }
    bool createdFile() const { return m_created; }

private:
    Posix::Descriptor m_fd;
    bool m_created = false;
};
