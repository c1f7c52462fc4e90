#include "SingleInstance.h"

#include <QCryptographicHash>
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
    // is stale.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    m_lock->removeStaleLockFile();
    return m_lock->tryLock(0);
}
