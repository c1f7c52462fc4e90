#pragma once

#include <QString>

// One running copy per program folder, whatever the environment: an advisory lock on
// the executable itself, which the kernel drops when the process ends, so no lock is
// ever left behind by a copy that crashed or was killed.
class SingleInstance
{
public:
    enum class Claim {
        Ours,       // this copy holds the lock until released or destroyed
        HeldByAnother,
        Unavailable // no lock can be had at all (the file cannot be opened or locked)
    };

    explicit SingleInstance(QString executablePath);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    Claim claim();
    // Lets a new copy start at once, while this one still finishes.
    void release();
    bool isHeld() const { return m_fd >= 0; }
    // The system's reason when the claim was Unavailable.
    const QString &reason() const { return m_reason; }

private:
    QString m_executablePath;
    QString m_reason;
    int m_fd = -1;
};
