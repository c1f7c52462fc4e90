#pragma once

#include "FolderFile.h"
#include "Posix.h"
#include "Result.h"

#include <QString>

// One running copy per program folder, whatever the environment: an advisory lock on a
// lock file in the folder, which the kernel drops when the process ends, so no lock is
// ever left behind by a copy that crashed or was killed. The file is the program's own:
// mode 0600, never a link, owned by the user the program runs as, so no other user can
// hold the lock; and it is not the executable, which an install replaces by a new file
// that a new start would find unlocked.
class SingleInstance
{
public:
    enum class Claim {
        Ours, // this copy holds the lock until released or destroyed
        HeldByAnother,
        Unavailable // no lock can be had at all (the file cannot be made, opened or locked)
    };

    explicit SingleInstance(FolderFile lockFile);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    Claim claim();
    // Lets a new copy start at once, while this one still finishes.
    void release();
    // Only the tests ask: whether a failed or released claim let its descriptor go.
    bool isHeld() const { return m_fd.isOpen(); }
    // Why the claim was Unavailable.
    const Result &failure() const { return m_failure; }

private:
    Claim tryClaim(bool &retry);

    FolderFile m_lockFile;
    Result m_failure;
    Posix::Descriptor m_fd;
};
