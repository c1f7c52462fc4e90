#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString lockFolder()
{
    // Empty when the runtime folder is missing or not the user's own; the lock must
    // still work then, only less private.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    return QDir::tempPath();
}

QString lockName(const QString &programFolder)
{
    // The same folder reached through a link or a "..", or named with a trailing
    // separator, must give the same lock.
    QString folder = QFileInfo(programFolder).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    const QByteArray hash =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex();
    return u"kaopita-"_s + QString::fromLatin1(hash) + u".lock"_s;
}

// Older than any copy takes between making its lock file and writing into it.
bool isOldFile(const QString &path)
{
    constexpr qint64 oldMs = 5000;
    const QDateTime modified = QFileInfo(path).lastModified();
    return !modified.isValid() || qAbs(modified.msecsTo(QDateTime::currentDateTime())) > oldMs;
}

} // namespace

SingleInstance::SingleInstance(const QString &programFolder)
    : m_lockPath(QDir(lockFolder()).filePath(lockName(programFolder)))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire()
{
    if (m_lock && m_lock->isLocked())
        return true;
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // A copy that still runs keeps its lock however old it is; only a dead owner's lock
    // is stale, and tryLock takes such a lock over by the process id written in it.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    // Left: a lock whose owner cannot be told from its contents. Removing it is safe
    // when no process holds it locked, which removeStaleLockFile checks; but a copy
    // starting this very moment has made the file and not yet locked it, and removing
    // its lock then would let both run. Its file is still empty, so an empty file is
    // taken over only once it is old. The guard is the one Qt's own takeover uses, so
    // that no two copies remove locks at once and none removes a lock just renewed.
    QLockFile guard(m_lockPath + u".rmlock"_s);
    if (!guard.tryLock(0))
        return false;
    if (!m_lock->getLockInfo(nullptr, nullptr, nullptr) && !isOldFile(m_lockPath))
        return false;
    m_lock->removeStaleLockFile();
    return m_lock->tryLock(0);
}
