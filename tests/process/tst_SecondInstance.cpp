#include "FileBytes.h"
#include "LockProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The real executable, started from a program folder of its own.
class tst_SecondInstance : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_programFolder;
    QTemporaryDir m_runtime;

    QString program() const { return m_programFolder.filePath(u"kaopita"_s); }
    QString settings() const { return m_programFolder.filePath(u"kaopita.ini"_s); }

    void start(QProcess &process)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program(), {});
        QVERIFY(process.waitForStarted());
    }
    bool locked() const { return isFlocked(m_programFolder.filePath(u"kaopita.lock"_s)); }
    // A start while `first` runs: it ends at once with status 0, and `first` runs on.
    void secondStartEnds(const QProcess &first)
    {
        QProcess second;
        start(second);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
    }
    QString lockFile() const { return m_programFolder.filePath(u"kaopita.lock"_s); }
    QString socket() const { return m_programFolder.filePath(u"kaopita.socket"_s); }
    // The socket's inode once the running copy listens on it; 0 while there is none.
    ino_t socketInode() const
    {
        struct stat info {};
        return ::lstat(QFile::encodeName(socket()).constData(), &info) == 0
                && S_ISSOCK(info.st_mode)
            ? info.st_ino
            : 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::copy(QStringLiteral(KAOPITA_EXECUTABLE), program()));
        QFile::setPermissions(program(), QFile::permissions(program()) | QFile::ExeOwner);
    }

    void secondCopy_endsAtOnceAndTouchesNothing()
    {
        QProcess first;
        start(first);
        QTRY_VERIFY_WITH_TIMEOUT(locked(), 10000);

        QProcess second;
        start(second);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(!QFile::exists(settings()));
        QCOMPARE(first.state(), QProcess::Running);

        // A signal closes the window the regular way: the settings are written.
        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(QFile::exists(settings()));
        QFile::remove(settings());
    }

    // An install writes a new executable and renames it over the running one: the new
    // start is another file, and must still find the running copy.
    void installOverARunningCopy_nextStartStillEnds()
    {
        QProcess first;
        start(first);
        QTRY_VERIFY_WITH_TIMEOUT(locked(), 10000);
        const QString fresh = program() + u".new"_s;
        QVERIFY(QFile::copy(QStringLiteral(KAOPITA_EXECUTABLE), fresh));
        QFile::setPermissions(fresh, QFile::permissions(fresh) | QFile::ExeOwner);
        QVERIFY(::rename(QFile::encodeName(fresh).constData(),
                         QFile::encodeName(program()).constData())
                == 0);

        secondStartEnds(first);
        if (QTest::currentTestFailed())
            return;
        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(10000));
        QFile::remove(settings());
    }

    // kaopita.ini as a link to the executable: the settings written at the end take the
    // link's place, and the executable stays whole and starts again.
    void settingsLinkedToTheExecutable_executableKept()
    {
        QFile::remove(settings());
        QVERIFY(QFile::link(u"kaopita"_s, settings()));
        const QByteArray executable = readBytes(program());
        QProcess first;
        start(first);
        QTRY_VERIFY_WITH_TIMEOUT(locked(), 10000);
        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(!QFileInfo(settings()).isSymLink());
        QVERIFY(readBytes(settings()).startsWith("[Top],[Left]\r\n"));
        QVERIFY(readBytes(program()) == executable);

        QProcess again;
        start(again);
        QTRY_VERIFY_WITH_TIMEOUT(locked(), 10000);
        ::kill(pid_t(again.processId()), SIGTERM);
        QVERIFY(again.waitForFinished(10000));
        QCOMPARE(again.exitCode(), 0);
        QFile::remove(settings());
    }

    // Anyone who may read the executable could lock it and so keep its owner's program
    // from starting; the lock is now elsewhere, where no other user can reach it.
    void otherUserLockingTheExecutable_doesNotStopTheStart()
    {
        QVERIFY(::chmod(QFile::encodeName(m_programFolder.path()).constData(), 0755) == 0);
        int ready[2], stop[2];
        // Not inherited by the program, which would keep the holder from ever seeing the end.
        QVERIFY(::pipe2(ready, O_CLOEXEC) == 0 && ::pipe2(stop, O_CLOEXEC) == 0);
        const pid_t child = fork();
        if (child == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            constexpr uid_t nobody = 65534;
            if (geteuid() == 0
                && (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0
                    || setresuid(nobody, nobody, nobody) != 0))
                _exit(2);
            const int fd = ::open(QFile::encodeName(program()).constData(), O_RDONLY);
            const char got = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &got, 1);
            char done;
            (void)!::read(stop[0], &done, 1);
            _exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        char got = 0;
        QCOMPARE(::read(ready[0], &got, 1), ssize_t(1));
        ::close(ready[0]);
        QCOMPARE(got, 'y'); // the executable locked by someone who may only read it

        QProcess copy;
        start(copy);
        QTRY_VERIFY_WITH_TIMEOUT(locked(), 10000);
        QCOMPARE(copy.state(), QProcess::Running);
        ::close(stop[1]);
        waitpid(child, nullptr, 0);
        ::kill(pid_t(copy.processId()), SIGTERM);
        QVERIFY(copy.waitForFinished(10000));
        QCOMPARE(copy.exitCode(), 0);
        QFile::remove(settings());
    }

    void copyKilledWhileRunning_doesNotStopTheNextStart()
    {
        QProcess killed;
        start(killed);
        QTRY_VERIFY_WITH_TIMEOUT(locked(), 10000);
        killed.kill();
        QVERIFY(killed.waitForFinished(10000));
        QVERIFY2(!locked(), "the killed copy's lock outlived it");

        QProcess next;
        start(next);
        // The killed copy's lock went with it, so a lock held now is the new copy's.
        QTRY_VERIFY_WITH_TIMEOUT(locked() || next.state() != QProcess::Running, 10000);
        QVERIFY2(locked(), "the next copy ended instead of taking the lock");
        QCOMPARE(next.state(), QProcess::Running);
        ::kill(pid_t(next.processId()), SIGTERM);
        QVERIFY(next.waitForFinished(10000));
        QVERIFY(QFile::exists(settings()));
    }

    void lockFileTakenAwayWhileRunning_nextStartStillEnds_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("removed") << false;
        QTest::newRow("replaced by mv") << true;
    }
    // The running copy's lock is on a file no longer at the name: the next start takes
    // the lock of the new one, and still finds the running copy listening.
    void lockFileTakenAwayWhileRunning_nextStartStillEnds()
    {
        QFETCH(bool, replaced);
        QProcess first;
        start(first);
        QTRY_VERIFY_WITH_TIMEOUT(socketInode() != 0, 10000);
        const ino_t listened = socketInode();
        if (replaced) {
            const QString fresh = lockFile() + u".new"_s;
            writeBytes(fresh, {});
            QVERIFY(::rename(QFile::encodeName(fresh).constData(),
                             QFile::encodeName(lockFile()).constData())
                    == 0);
        } else {
            QVERIFY(QFile::remove(lockFile()));
        }

        secondStartEnds(first);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(socketInode(), listened);
        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(first.exitCode(), 0);
        QFile::remove(settings());
    }

    // One start as root in a user's folder: the files it made there are the user's, whose
    // own next start takes the lock and writes the settings.
    void rootStartInAUsersFolder_leavesTheFolderTheirs()
    {
        if (geteuid() != 0)
            QSKIP("only root can start the program in another user's folder");
        constexpr uid_t user = 60001;
        QTemporaryDir folder;
        QTemporaryDir userRuntime;
        const QString executable = folder.filePath(u"kaopita"_s);
        QVERIFY(QFile::copy(QStringLiteral(KAOPITA_EXECUTABLE), executable));
        QVERIFY(::chmod(QFile::encodeName(executable).constData(), 0755) == 0);
        for (const QString &path : {folder.path(), executable, userRuntime.path()})
            QVERIFY(::chown(QFile::encodeName(path).constData(), user, user) == 0);
        const QString lock = folder.filePath(u"kaopita.lock"_s);
        const QString ini = folder.filePath(u"kaopita.ini"_s);

        QProcess asRoot;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        asRoot.setProcessEnvironment(env);
        asRoot.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        asRoot.start(executable, {});
        QVERIFY(asRoot.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(isFlocked(lock), 10000);
        ::kill(pid_t(asRoot.processId()), SIGTERM);
        QVERIFY(asRoot.waitForFinished(10000));
        QCOMPARE(asRoot.exitCode(), 0);
        for (const QString &path : {lock, ini}) {
            struct stat info {};
            QVERIFY(::lstat(QFile::encodeName(path).constData(), &info) == 0);
            QCOMPARE(info.st_uid, user);
            QCOMPARE(info.st_gid, gid_t(user));
        }
        QVERIFY(!QFile::exists(folder.filePath(u"kaopita.socket"_s)));
        QFile::remove(ini);

        QProcess asUser;
        env.insert(u"XDG_RUNTIME_DIR"_s, userRuntime.path());
        env.insert(u"HOME"_s, userRuntime.path());
        asUser.setProcessEnvironment(env);
        asUser.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0
                || ::setresuid(user, user, user) != 0)
                ::_exit(99);
        });
        asUser.start(executable, {});
        QVERIFY(asUser.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(flockHolder(lock) == pid_t(asUser.processId())
                                     || asUser.state() != QProcess::Running,
                                 10000);
        QCOMPARE(asUser.state(), QProcess::Running);
        ::kill(pid_t(asUser.processId()), SIGTERM);
        QVERIFY(asUser.waitForFinished(10000));
        QCOMPARE(asUser.exitCode(), 0);
        // Nothing of the program's own: no lock file it could not open, no settings it
        // could not write.
        const QByteArray errors = asUser.readAllStandardError();
        QVERIFY2(!errors.contains("kaopita:"), errors.constData());
        QVERIFY(QFile::exists(ini));
    }
};

QTEST_GUILESS_MAIN(tst_SecondInstance)
#include "tst_SecondInstance.moc"
