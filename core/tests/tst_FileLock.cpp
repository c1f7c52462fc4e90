#include "FileLock.h"

#include "FileBytes.h"
#include "NonRegularFiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Another copy of the program holding the lock: its own open file description.
class OtherHolder
{
public:
    explicit OtherHolder(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        m_locked = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~OtherHolder() { release(); }
    bool isLocked() const { return m_locked; }
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    bool m_locked = false;
};

// Whether someone holds the lock on the file the path names now.
bool isLockedByAnyone(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return !free;
}

} // namespace

class tst_FileLock : public QObject
{
    Q_OBJECT

private slots:
    void acquire_freeFile_heldUntilRelease()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"user.dat"_s);
        writeBytes(path, "a\r\n");
        FileLock lock;
        QVERIFY(lock.acquire(path, FileLock::Missing::Fail));
        QVERIFY(lock.isHeld());
        QVERIFY(!lock.createdFile());
        QVERIFY(isLockedByAnyone(path));
        lock.release();
        QVERIFY(!isLockedByAnyone(path));
    }

    void acquire_missingFile_data()
    {
        QTest::addColumn<bool>("create");
        QTest::newRow("fail") << false;
        QTest::newRow("create") << true;
    }
    void acquire_missingFile()
    {
        QFETCH(bool, create);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"user.dat"_s);
        FileLock lock;
        const Result result =
            lock.acquire(path, create ? FileLock::Missing::Create : FileLock::Missing::Fail);
        QCOMPARE(result.code(), create ? Result::Code::Ok : Result::Code::OpenFailed);
        QCOMPARE(lock.createdFile(), create);
        QCOMPARE(readBytes(path), create ? QByteArray() : NoFile);
    }

    void acquire_heldByAnother_busyAfterTheWait()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"user.dat"_s);
        writeBytes(path, "a\r\n");
        OtherHolder other(path);
        QVERIFY(other.isLocked());
        FileLock lock;
        const Result result = lock.acquire(path, FileLock::Missing::Fail, 50ms);
        QCOMPARE(result.code(), Result::Code::Busy);
        QVERIFY(!result.reason().isEmpty());
        QVERIFY(!lock.isHeld());
    }

    // Taken once the other copy lets go. When that copy replaced the file meanwhile, the
    // lock has to be on the file the path names now, or a third copy could change it.
    void acquire_heldByAnother_takenOnceLetGo_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("same file") << false;
        QTest::newRow("file replaced while waiting") << true;
    }
    void acquire_heldByAnother_takenOnceLetGo()
    {
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"user.dat"_s);
        writeBytes(path, "old\r\n");
        OtherHolder other(path);
        QVERIFY(other.isLocked());
        FileLock lock;
        auto waiting = std::async(std::launch::async, [&] {
            return lock.acquire(path, FileLock::Missing::Fail, 10s);
        });
        QCOMPARE(waiting.wait_for(30ms), std::future_status::timeout);
        if (replaced) {
            const QString replacement = dir.filePath(u"new"_s);
            writeBytes(replacement, "new\r\n");
            QCOMPARE(std::rename(QFile::encodeName(replacement).constData(),
                                 QFile::encodeName(path).constData()), 0);
        }
        other.release();
        QVERIFY(waiting.get());
        QVERIFY(lock.isHeld());
        QVERIFY(isLockedByAnyone(path));
    }

    void acquire_nonRegularFile_refusedWithoutWaiting_data()
    {
        QTest::addColumn<NonRegularFile>("kind");
        addNonRegularFileRows();
    }
    void acquire_nonRegularFile_refusedWithoutWaiting()
    {
        QFETCH(NonRegularFile, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"user.dat"_s);
        makeNonRegularFile(path, kind);
        FileLock lock;
        const Result result = lock.acquire(path, FileLock::Missing::Create);
        QCOMPARE(result.code(), Result::Code::NotRegularFile);
        QVERIFY(!lock.isHeld());
        QVERIFY(isNonRegularFileIntact(path, kind));
    }
};

QTEST_APPLESS_MAIN(tst_FileLock)
#include "tst_FileLock.moc"
