#include "SingleInstance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

bool isLockedByOther(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

// Writes what a lock file of another copy with this pid and program name holds. The
// rest of the contents (host, boot) is taken from a real lock of this process.
bool writeForeignLock(const QString &lockPath, qint64 pid, const QString &programName)
{
    QByteArray contents;
    {
        const QString templatePath = lockPath + u".template"_s;
        QLockFile own(templatePath);
        if (!own.tryLock(0))
            return false;
        QFile file(templatePath);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        contents = file.readAll();
    }
    QList<QByteArray> lines = contents.split('\n');
    if (lines.size() < 3)
        return false;
    lines[0] = QByteArray::number(pid);
    lines[1] = programName.toUtf8();
    QFile file(lockPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray forged = lines.join('\n');
    if (file.write(forged) != forged.size() || !file.flush())
        return false;
    // Old enough for any age limit: only whether its owner runs may decide.
    return file.setFileTime(QDateTime::currentDateTime().addDays(-1),
                            QFileDevice::FileModificationTime);
}

} // namespace

class tst_SingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondCopy_sameFolder_refusedUntilFirstEnds();
    void lockName_followsCanonicalFolder();
    void lockOfRunningCopy_keptHoweverOld();
    void lockOfDeadCopy_takenOver();
    void emptyLock_keptWhileFreshTakenOverOnceOld_data();
    void emptyLock_keptWhileFreshTakenOverOnceOld();
};

void tst_SingleInstance::secondCopy_sameFolder_refusedUntilFirstEnds()
{
    QTemporaryDir programFolder;
    auto first = std::make_unique<SingleInstance>(programFolder.path());
    SingleInstance second(programFolder.path());

    QVERIFY(first->tryAcquire());
    QVERIFY(first->tryAcquire());
    QVERIFY(!second.tryAcquire());
    QVERIFY(QFileInfo::exists(first->lockPath()));

    first.reset();
    QVERIFY(second.tryAcquire());
}

void tst_SingleInstance::lockName_followsCanonicalFolder()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(u"a/sub"_s));
    QVERIFY(QDir(root.path()).mkpath(u"b"_s));
    const QString a = root.filePath(u"a"_s);
    QVERIFY(QFile::link(a, root.filePath(u"link"_s)));

    const QString lockA = SingleInstance(a).lockPath();
    QCOMPARE(SingleInstance(a + u"/"_s).lockPath(), lockA);
    QCOMPARE(SingleInstance(a + u"/sub/.."_s).lockPath(), lockA);
    QCOMPARE(SingleInstance(root.filePath(u"link"_s)).lockPath(), lockA);
    QVERIFY(QFileInfo(lockA).fileName().startsWith(u"kaopita-"_s));
    QVERIFY(lockA.endsWith(u".lock"_s));

    SingleInstance inA(a);
    SingleInstance inB(root.filePath(u"b"_s));
    QVERIFY(inA.lockPath() != inB.lockPath());
    QVERIFY(inA.tryAcquire());
    QVERIFY(inB.tryAcquire());
}

void tst_SingleInstance::lockOfRunningCopy_keptHoweverOld()
{
    // A running copy holds its lock file open and locked; flock(1) stands in for it.
    const QString flock = QStandardPaths::findExecutable(u"flock"_s);
    if (flock.isEmpty())
        QSKIP("flock(1) is not installed");
    QTemporaryDir programFolder;
    SingleInstance instance(programFolder.path());
    QProcess other;
    // Its own process group, so that its child, which inherits the lock, ends with it.
    other.setChildProcessModifier([] { ::setpgid(0, 0); });
    other.start(flock, {instance.lockPath(), u"sleep"_s, u"60"_s});
    QVERIFY(other.waitForStarted());
    QTRY_VERIFY(isLockedByOther(instance.lockPath()));
    QVERIFY(writeForeignLock(instance.lockPath(), other.processId(), u"flock"_s));

    QVERIFY(!instance.tryAcquire());
    QVERIFY(QFileInfo::exists(instance.lockPath()));

    QCOMPARE(::kill(-pid_t(other.processId()), SIGKILL), 0);
    QVERIFY(other.waitForFinished());
    // flock's child holds the lock too, and a busy machine may not have ended it yet.
    QTRY_VERIFY(!isLockedByOther(instance.lockPath()));
    QVERIFY(instance.tryAcquire());
}

void tst_SingleInstance::lockOfDeadCopy_takenOver()
{
    QTemporaryDir programFolder;
    SingleInstance instance(programFolder.path());
    QProcess gone;
    gone.start(u"true"_s, {});
    QVERIFY(gone.waitForStarted());
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished());
    QVERIFY(writeForeignLock(instance.lockPath(), pid, u"kaopita"_s));

    QVERIFY(instance.tryAcquire());
    // Now held by this process: another copy is refused.
    QVERIFY(!SingleInstance(programFolder.path()).tryAcquire());
}

void tst_SingleInstance::emptyLock_keptWhileFreshTakenOverOnceOld_data()
{
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("takenOver");

    // A copy starting at the same moment has made its file, not yet locked or written it.
    QTest::newRow("just made: another copy is starting") << 0 << false;
    // Its owner ended before it could write into it.
    QTest::newRow("a minute old: left behind") << 60 << true;
}

void tst_SingleInstance::emptyLock_keptWhileFreshTakenOverOnceOld()
{
    QFETCH(int, ageSeconds);
    QFETCH(bool, takenOver);
    QTemporaryDir programFolder;
    SingleInstance instance(programFolder.path());
    QFile file(instance.lockPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                             QFileDevice::FileModificationTime));
    file.close();

    QCOMPARE(instance.tryAcquire(), takenOver);
    QVERIFY(QFileInfo::exists(instance.lockPath()));
    if (!takenOver)
        QCOMPARE(QFileInfo(instance.lockPath()).size(), 0);
}

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_SingleInstance.moc"
