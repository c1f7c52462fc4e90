#include "FileLock.h"

#include "FileBytes.h"
#include "NonRegularFiles.h"
#include "ResultChecks.h"

#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

bool takeWriteLock(int fd)
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

// Another copy of the program holding the lock: its own open file description.
class OtherHolder
{
public:
    explicit OtherHolder(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC))
    {
        m_locked = m_fd >= 0 && takeWriteLock(m_fd);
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
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const bool free = ::fcntl(fd, F_OFD_GETLK, &whole) == 0 && whole.l_type == F_UNLCK;
    ::close(fd);
    return !free;
}

// A user who may only read the file, holding whatever lock it can get on it until told
// to stop: a child process that gives up root for that user when the test runs as root.
class ReadOnlyUser
{
public:
    static constexpr uid_t nobody = 65534;

    explicit ReadOnlyUser(const QString &path)
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_stop) != 0)
            return;
        m_child = fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(m_stop[1]);
            if (geteuid() == 0
                && (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0
                    || setresuid(nobody, nobody, nobody) != 0))
                _exit(2);
            // All it can open the file for is reading; write-only would be refused.
            const bool cannotWrite = ::open(QFile::encodeName(path).constData(), O_WRONLY) < 0;
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            const char report[3] = {char('0' + cannotWrite),
                                    char('0' + (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)),
                                    char('0' + (fd >= 0 && takeWriteLock(fd)))};
            (void)!::write(ready[1], report, sizeof report);
            char stop;
            (void)!::read(m_stop[0], &stop, 1);
            _exit(0);
        }
        ::close(ready[1]);
        ::close(m_stop[0]);
        char report[3] = {};
        if (m_child > 0 && ::read(ready[0], report, sizeof report) == sizeof report)
            m_report = QByteArray(report, sizeof report);
        ::close(ready[0]);
    }
    ~ReadOnlyUser()
    {
        ::close(m_stop[1]);
        if (m_child > 0)
            waitpid(m_child, nullptr, 0);
    }
    // One character each: whether it could not open the file for writing, whether it got
    // a flock, whether it got the write lock.
    const QByteArray &report() const { return m_report; }

private:
    pid_t m_child = -1;
    int m_stop[2] = {-1, -1};
    QByteArray m_report;
};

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
        QVERIFY_RESULT(lock.acquire(path, FileLock::Missing::Fail));
        QVERIFY(lock.isHeld());
        QVERIFY(!lock.createdFile());
        QVERIFY(isLockedByAnyone(path));
        lock.release();
        QVERIFY(!isLockedByAnyone(path));
    }

    // A lock of the process rather than of the open file description would end at the
    // close of any descriptor of the file, such as a read of it while the lock is held.
    void acquire_anotherDescriptorClosed_stillHeld_data()
    {
        QTest::addColumn<bool>("throughQFile");
        QTest::newRow("a descriptor opened and closed") << false;
        QTest::newRow("a QFile opened and closed") << true;
    }
    void acquire_anotherDescriptorClosed_stillHeld()
    {
        QFETCH(bool, throughQFile);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"user.dat"_s);
        writeBytes(path, "a\r\n");
        FileLock lock;
        QVERIFY_RESULT(lock.acquire(path, FileLock::Missing::Fail));
        if (throughQFile) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
        } else {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        // Asked from another process, which sees a lock of either kind.
        const pid_t child = fork();
        if (child == 0) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            _exit(fd >= 0 && ::fcntl(fd, F_GETLK, &whole) == 0 && whole.l_type != F_UNLCK ? 0 : 1);
        }
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0,
                 "the lock ended when another descriptor of the file was closed");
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
        QCOMPARE(result.path(), path);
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
        auto waiting = std::async(std::launch::async,
                                  [&] { return lock.acquire(path, FileLock::Missing::Fail, 10s); });
        QCOMPARE(waiting.wait_for(30ms), std::future_status::timeout);
        if (replaced) {
            const QString replacement = dir.filePath(u"new"_s);
            writeBytes(replacement, "new\r\n");
            QCOMPARE(std::rename(QFile::encodeName(replacement).constData(),
                                 QFile::encodeName(path).constData()),
                     0);
        }
        other.release();
        QVERIFY_RESULT(waiting.get());
        QVERIFY(lock.isHeld());
        QVERIFY(isLockedByAnyone(path));
    }

    // Anyone who may read the file once kept every copy from saving for as long as they
    // liked; now they cannot hold the lock, and what they can hold stops no one.
    void acquire_heldByAReadOnlyUser_stillTaken()
    {
        QTemporaryDir dir;
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        const QString path = dir.filePath(u"user.dat"_s);
        writeBytes(path, "a\r\n");
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        if (geteuid() != 0)
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        ReadOnlyUser other(path);
        if (geteuid() != 0)
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        QCOMPARE(other.report(), QByteArray("110")); // no write, a flock, no write lock
        FileLock lock;
        QVERIFY_RESULT(lock.acquire(path, FileLock::Missing::Fail, 50ms));
        QVERIFY(lock.isHeld());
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
