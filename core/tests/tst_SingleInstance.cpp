#include "SingleInstance.h"

#include "FileBytes.h"
#include "LockProbe.h"
#include "ResultChecks.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr uid_t nobody = 65534;
// The owner of a program folder that root starts the program in.
constexpr uid_t folderOwner = 60001;

// A child that runs as the user and claims the lock: 0 when it is theirs, 1 when another
// holds it, 2 when none could be had, 3 when the child could not become the user.
int claimAs(uid_t user, const QString &path)
{
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setresgid(user, user, user) != 0
            || setresuid(user, user, user) != 0)
            _exit(3);
        SingleInstance instance(path);
        const SingleInstance::Claim claim = instance.claim();
        _exit(claim == SingleInstance::Claim::Ours                ? 0
                  : claim == SingleInstance::Claim::HeldByAnother ? 1
                                                                  : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// What another user gets when they try the lock file: a child that gives up root for
// nobody (when the test runs as root) and tries to open it for reading and lock it.
// 'o' when it could open it, 'l' when it also got the lock, '-' when it could not open it.
char otherUserTries(const QString &path)
{
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0
            && (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0
                || setresuid(nobody, nobody, nobody) != 0))
            _exit(2);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (fd < 0)
            _exit(0);
        _exit(::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 4 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    switch (WIFEXITED(status) ? WEXITSTATUS(status) : -1) {
    case 0:
        return '-';
    case 3:
        return 'o';
    case 4:
        return 'l';
    }
    return '?';
}

} // namespace

// The one-copy lock on the lock file of a program folder.
class tst_SingleInstance : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QString lockFile() const { return m_folder.filePath(u"kaopita.lock"_s); }

private slots:
    void init() { QFile::remove(lockFile()); }

    void secondCopy_refusedUntilFirstReleases()
    {
        SingleInstance first(lockFile());
        SingleInstance second(lockFile());
        QCOMPARE(first.claim(), SingleInstance::Claim::Ours);
        QCOMPARE(first.claim(), SingleInstance::Claim::Ours);
        QVERIFY(isFlocked(lockFile()));
        QCOMPARE(modeOf(lockFile()), mode_t(0600));
        QCOMPARE(second.claim(), SingleInstance::Claim::HeldByAnother);

        first.release();
        QVERIFY(!first.isHeld());
        QCOMPARE(second.claim(), SingleInstance::Claim::Ours);
    }

    void sameFileReachedAnotherWay_sharesTheLock_data()
    {
        QTest::addColumn<QString>("otherName");
        QTest::newRow("path with ..") << u"sub/../kaopita.lock"_s;
        QTest::newRow("hard link") << u"hardlink"_s;
    }
    void sameFileReachedAnotherWay_sharesTheLock()
    {
        QFETCH(QString, otherName);
        SingleInstance first(lockFile());
        QCOMPARE(first.claim(), SingleInstance::Claim::Ours);
        QFile::remove(m_folder.filePath(u"hardlink"_s));
        ::link(QFile::encodeName(lockFile()).constData(),
               QFile::encodeName(m_folder.filePath(u"hardlink"_s)).constData());
        QDir(m_folder.path()).mkpath(u"sub"_s);
        QCOMPARE(SingleInstance(m_folder.filePath(otherName)).claim(),
                 SingleInstance::Claim::HeldByAnother);
    }

    void copyInAnotherFolder_hasItsOwnLock()
    {
        QTemporaryDir other;
        SingleInstance here(lockFile());
        SingleInstance there(other.filePath(u"kaopita.lock"_s));
        QCOMPARE(here.claim(), SingleInstance::Claim::Ours);
        QCOMPARE(there.claim(), SingleInstance::Claim::Ours);
    }

    // The kernel drops the lock with its holder: a killed copy leaves nothing to judge.
    void holderKilled_lockFreeAtOnce()
    {
        const QString flock = QStandardPaths::findExecutable(u"flock"_s);
        if (flock.isEmpty())
            QSKIP("flock(1) is not installed");
        QProcess holder;
        // Its own process group, so that its child, which inherits the lock, ends with it.
        holder.setChildProcessModifier([] { ::setpgid(0, 0); });
        holder.start(flock, {lockFile(), u"sleep"_s, u"60"_s});
        QVERIFY(holder.waitForStarted());
        QTRY_VERIFY(isFlocked(lockFile()));
        SingleInstance instance(lockFile());
        QCOMPARE(instance.claim(), SingleInstance::Claim::HeldByAnother);

        QCOMPARE(::kill(-pid_t(holder.processId()), SIGKILL), 0);
        QVERIFY(holder.waitForFinished());
        // flock's child holds the lock too, and a busy machine may not have ended it yet.
        QTRY_VERIFY(!isFlocked(lockFile()));
        QCOMPARE(instance.claim(), SingleInstance::Claim::Ours);
    }

    // A program started from here (the text editor) must not keep the lock alive.
    void childStartedWhileHeld_doesNotKeepTheLock()
    {
        auto first = std::make_unique<SingleInstance>(lockFile());
        QCOMPARE(first->claim(), SingleInstance::Claim::Ours);
        QProcess child;
        child.start(u"sleep"_s, {u"60"_s});
        QVERIFY(child.waitForStarted());
        first.reset();

        QCOMPARE(SingleInstance(lockFile()).claim(), SingleInstance::Claim::Ours);
        child.kill();
        child.waitForFinished();
    }

    // Another user may not even open the lock file, let alone hold it; one that was left
    // readable to others is closed again by the next claim.
    void otherUser_cannotHoldTheLock()
    {
        writeBytes(lockFile(), {});
        QVERIFY(::chmod(QFile::encodeName(lockFile()).constData(), 0644) == 0);
        QVERIFY(::chmod(QFile::encodeName(m_folder.path()).constData(), 0755) == 0);
        SingleInstance instance(lockFile());
        QCOMPARE(instance.claim(), SingleInstance::Claim::Ours);
        QCOMPARE(modeOf(lockFile()), mode_t(0600));
        if (geteuid() != 0)
            QSKIP("only root can try the file as another user");
        QCOMPARE(otherUserTries(lockFile()), '-');
    }

    // What is at the name is not a lock file of ours: no lock can be had, and the program
    // runs rather than end unseen; nothing at the name is changed.
    void notOurLockFile_unavailable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a file") << u"link"_s;
        QTest::newRow("link to nothing") << u"dangling"_s;
        QTest::newRow("folder") << u"folder"_s;
        QTest::newRow("another user's file") << u"foreign"_s;
        QTest::newRow("folder missing") << u"no folder"_s;
    }
    void notOurLockFile_unavailable()
    {
        QFETCH(QString, kind);
        QString path = lockFile();
        const QString elsewhere = m_folder.filePath(u"elsewhere"_s);
        QFile::remove(elsewhere);
        if (kind == u"link") {
            writeBytes(elsewhere, "keep");
            QVERIFY(QFile::link(elsewhere, path));
        } else if (kind == u"dangling") {
            QVERIFY(QFile::link(elsewhere, path));
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == u"foreign") {
            if (geteuid() != 0)
                QSKIP("only root can make a file that another user owns");
            writeBytes(path, {});
            QVERIFY(::chown(QFile::encodeName(path).constData(), nobody, nobody) == 0);
        } else {
            path = m_folder.filePath(u"gone/kaopita.lock"_s);
        }
        SingleInstance instance(path);
        QCOMPARE(instance.claim(), SingleInstance::Claim::Unavailable);
        // The system's reason, or the program's own case the window words.
        const Result::Code code = instance.failure().code();
        QCOMPARE(code,
                 kind == u"foreign" ? Result::Code::OwnedByAnother : Result::Code::OpenFailed);
        QVERIFY(code != Result::Code::OpenFailed || !instance.failure().reason().isEmpty());
        QCOMPARE(instance.failure().path(), path);
        QVERIFY(!instance.isHeld());
        QCOMPARE(readBytes(elsewhere), kind == u"link" ? QByteArray("keep") : NoFile);
        QDir().rmdir(path);
    }

    // Root started in a user's folder: the lock file it made is the user's, whose next
    // start can lock it, and root takes the lock on the user's file in turn.
    void inAFolderOfAnotherUser_lockFileIsTheirs()
    {
        if (geteuid() != 0)
            QSKIP("only root can make a file for another user");
        QTemporaryDir folder;
        QVERIFY(::chown(QFile::encodeName(folder.path()).constData(), folderOwner, folderOwner)
                == 0);
        const QString path = folder.filePath(u"kaopita.lock"_s);
        {
            SingleInstance root(path);
            QCOMPARE(root.claim(), SingleInstance::Claim::Ours);
            struct stat info {};
            QVERIFY(::lstat(QFile::encodeName(path).constData(), &info) == 0);
            QCOMPARE(info.st_uid, folderOwner);
            QCOMPARE(info.st_gid, gid_t(folderOwner));
            QCOMPARE(info.st_mode & 07777, mode_t(0600));
            QCOMPARE(claimAs(folderOwner, path), 1);
        }
        QCOMPARE(claimAs(folderOwner, path), 0);
        SingleInstance again(path);
        QCOMPARE(again.claim(), SingleInstance::Claim::Ours);
        QCOMPARE(flockHolder(path), getpid());
    }

    // Another process keeps putting a new lock file in place of the one at the name, as
    // `mv` would, always while it holds the lock of the file it replaces (so it never
    // replaces one this process holds). Whenever the claim says ours, the file at the
    // name is the one this process locked, not one already taken away.
    void lockFileReplacedDuringTheClaim_ownsOnlyTheFileAtTheName()
    {
        const QByteArray path = QFile::encodeName(lockFile());
        const QByteArray fresh = path + ".new";
        auto *stop = static_cast<std::atomic<bool> *>(::mmap(nullptr, sizeof(std::atomic<bool>),
                                                             PROT_READ | PROT_WRITE,
                                                             MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        QVERIFY(stop != MAP_FAILED);
        new (stop) std::atomic<bool>(false);
        const pid_t child = fork();
        if (child == 0) {
            while (!stop->load()) {
                const int current = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
                if (current >= 0 && ::flock(current, LOCK_EX | LOCK_NB) == 0) {
                    const int made =
                        ::open(fresh.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                    if (made >= 0)
                        ::close(made);
                    ::rename(fresh.constData(), path.constData());
                }
                if (current >= 0)
                    ::close(current);
            }
            _exit(0);
        }
        int ours = 0;
        int wrong = 0;
        const QDeadlineTimer enough(3000);
        for (int round = 0; round < 3000 && !enough.hasExpired(); ++round) {
            SingleInstance instance(lockFile());
            if (instance.claim() != SingleInstance::Claim::Ours)
                continue;
            ++ours;
            if (flockHolder(lockFile()) != getpid())
                ++wrong;
        }
        stop->store(true);
        int status = 0;
        waitpid(child, &status, 0);
        ::munmap(stop, sizeof(std::atomic<bool>));
        QVERIFY2(wrong == 0,
                 qPrintable(
                     u"%1 of %2 claims said ours on a file no longer at the name"_s.arg(wrong).arg(
                         ours)));
        QVERIFY2(ours > 0, "no claim was ours at all");
    }
};

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_SingleInstance.moc"
