#pragma once

#include <QString>
#include <memory>

class QLockFile;

// One running copy per user and program folder: a lock in the user's runtime folder,
// named from a hash of the canonical program folder. A lock left by a crashed copy is
// taken over.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &programFolder);
    ~SingleInstance();

    // True when this copy holds the lock (and keeps it until destroyed).
    bool tryAcquire();
    QString lockPath() const { return m_lockPath; }

private:
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
};
