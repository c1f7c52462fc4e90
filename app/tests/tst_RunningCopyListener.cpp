#include "RunningCopyCaller.h"
#include "RunningCopyListener.h"
#include "StartRequest.h"

#include "StartChannelFixture.h"

#include "FileBytes.h"
#include "SyscallTrap.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <future>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr uid_t nobody = 65534;
constexpr uid_t folderOwner = 60001;

QString socketPath(const QTemporaryDir &folder)
{
    return folder.filePath(u"kaopita.socket"_s);
}

struct stat statOf(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        info.st_ino = 0;
    return info;
}

// What the caller read back until the listener closed the connection, serving the loop
// meanwhile; "<open>" when it was still open at the deadline.
QByteArray readUntilClosed(int fd, int deadlineMs = 5000)
{
    QByteArray reply;
    const QDeadlineTimer deadline(deadlineMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents();
        char buffer[64];
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (count == 0)
            return reply;
        if (count > 0)
            reply.append(buffer, count);
        else if (errno != EAGAIN && errno != EINTR)
            return reply;
        pollfd entry{fd, POLLIN, 0};
        ::poll(&entry, 1, 5);
    }
    return "<open>";
}

// Waits for a child while the loop serves; its exit status, or -1.
int waitServing(pid_t child)
{
    const QDeadlineTimer deadline(20000);
    int status = 0;
    while (!deadline.hasExpired()) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        QCoreApplication::processEvents();
        pollfd none{-1, 0, 0};
        ::poll(&none, 0, 5);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
}

bool becomeUser(uid_t user)
{
    return ::setgroups(0, nullptr) == 0 && ::setresgid(user, user, user) == 0
        && ::setresuid(user, user, user) == 0;
}

} // namespace

// The running copy's end of the channel a second start talks through.
class tst_RunningCopyListener : public QObject
{
    Q_OBJECT

private slots:
    void listen_leavesWhatIsNotItsSocket_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a regular file") << u"file"_s;
        QTest::newRow("a folder") << u"folder"_s;
        QTest::newRow("a fifo") << u"fifo"_s;
        QTest::newRow("the user's link to a socket") << u"link"_s;
        QTest::newRow("another user's socket") << u"foreign"_s;
    }
    // Whatever else is at the socket's name stays as it is, and the copy runs without
    // listening, saying why.
    void listen_leavesWhatIsNotItsSocket()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString path = socketPath(folder);
        const QByteArray native = QFile::encodeName(path);
        if (kind == u"file") {
            writeBytes(path, "the user's");
        } else if (kind == u"folder") {
            QVERIFY(::mkdir(native.constData(), 0700) == 0);
        } else if (kind == u"fifo") {
            QVERIFY(::mkfifo(native.constData(), 0600) == 0);
        } else if (kind == u"link") {
            QVERIFY(leaveDeadSocket(socketPath(elsewhere)));
            QVERIFY(::symlink(QFile::encodeName(socketPath(elsewhere)).constData(),
                              native.constData())
                    == 0);
        } else {
            if (geteuid() != 0)
                QSKIP("only root can make a socket that another user owns");
            QVERIFY(leaveDeadSocket(path));
            QVERIFY(::lchown(native.constData(), nobody, nobody) == 0);
        }
        const struct stat before = statOf(path);

        RunningCopyListener listener;
        QVERIFY(!listener.listen(folder.path()));
        QVERIFY2(listener.reason().startsWith(path + u": "_s), qPrintable(listener.reason()));
        const struct stat after = statOf(path);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
        if (kind == u"file")
            QCOMPARE(readBytes(path), QByteArray("the user's"));
        listener.close();
        QCOMPARE(statOf(path).st_ino, before.st_ino);
    }

    // A killed copy's socket is replaced; the socket is private to the user and goes
    // with the listener.
    void listen_replacesASocketNobodyListensOn()
    {
        QTemporaryDir folder;
        QVERIFY(leaveDeadSocket(socketPath(folder)));
        RunningCopyListener listener;
        QVERIFY2(listener.listen(folder.path()), qPrintable(listener.reason()));
        QCOMPARE(statOf(socketPath(folder)).st_mode, mode_t(S_IFSOCK | 0600));
        QVERIFY(sendWhileServing(StartRequest{"id", {}}, folder.path()));
        listener.close();
        QCOMPARE(statOf(socketPath(folder)).st_ino, ino_t(0));
    }

    // The socket is removed from the folder it was made in, even once that folder has been
    // renamed away; a folder made at the old path since keeps what it holds.
    void close_afterTheFolderIsRenamedAway_removesTheSocketItMade()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(u"run"_s);
        const QString moved = root.filePath(u"moved"_s);
        QVERIFY(QDir().mkdir(folder));
        RunningCopyListener listener;
        QVERIFY2(listener.listen(folder), qPrintable(listener.reason()));
        QVERIFY(QDir().rename(folder, moved));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(leaveDeadSocket(folder + u"/kaopita.socket"_s));
        listener.close();
        QCOMPARE(statOf(moved + u"/kaopita.socket"_s).st_ino, ino_t(0));
        QCOMPARE(statOf(folder + u"/kaopita.socket"_s).st_mode & S_IFMT, mode_t(S_IFSOCK));
    }

    // A copy whose lock file was taken away still listens: its socket is not taken for a
    // killed copy's, and it still answers.
    void listen_leavesTheSocketOfACopyThatListens()
    {
        QTemporaryDir folder;
        RunningCopyListener running;
        QVERIFY2(running.listen(folder.path()), qPrintable(running.reason()));
        const ino_t socket = statOf(socketPath(folder)).st_ino;
        QSignalSpy requested(&running, &RunningCopyListener::startRequested);

        RunningCopyListener second;
        QVERIFY(!second.listen(folder.path()));
        second.close();
        QCOMPARE(statOf(socketPath(folder)).st_ino, socket);
        QVERIFY(sendWhileServing(StartRequest{"id", {}}, folder.path()));
        QCOMPARE(requested.size(), 1);
    }

    void listen_failingAfterTheBind_leavesNothingOfItsOwn_data()
    {
        QTest::addColumn<long>("call");
        QTest::newRow("bind refused") << long(SYS_bind);
        QTest::newRow("listen refused") << long(SYS_listen);
    }
    void listen_failingAfterTheBind_leavesNothingOfItsOwn()
    {
        QFETCH(long, call);
        QTemporaryDir folder;
        const pid_t child = fork();
        if (child == 0) {
            if (!trapSyscalls({call}, EACCES))
                _exit(3);
            RunningCopyListener listener;
            _exit(listener.listen(folder.path()) ? 1 : listener.reason().isEmpty() ? 2 : 0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(statOf(socketPath(folder)).st_ino, ino_t(0));
    }

    void callers_data()
    {
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::addColumn<bool>("answered");
        QTest::newRow("a whole request") << QByteArrayList{"DESKTOP_STARTUP_ID=a\n\n"} << true;
        QTest::newRow("a request in three pieces")
            << QByteArrayList{"DESKTOP_", "STARTUP_ID=a\n", "\n"} << true;
        QTest::newRow("without its closing empty line")
            << QByteArrayList{"DESKTOP_STARTUP_ID=a\n"} << false;
        QTest::newRow("longer than the longest request")
            << QByteArrayList{"DESKTOP_STARTUP_ID=" + QByteArray(StartRequest::MaxBytes, 'a')
                              + "\n\n"}
            << false;
    }
    // Only a whole request is answered and passed on; any other caller is let go.
    void callers()
    {
        QFETCH(QByteArrayList, pieces);
        QFETCH(bool, answered);
        QTemporaryDir folder;
        RunningCopyListener listener;
        QVERIFY2(listener.listen(folder.path()), qPrintable(listener.reason()));
        QSignalSpy requested(&listener, &RunningCopyListener::startRequested);
        const Posix::Descriptor caller = RunningCopyCaller::connectTo(folder.path());
        QVERIFY(caller.isOpen());
        for (const QByteArray &piece : pieces) {
            // Each piece is read on its own before the next comes.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            qsizetype written = 0;
            while (written < piece.size()) {
                const ssize_t count = ::send(caller.get(), piece.constData() + written,
                                             size_t(piece.size() - written), MSG_NOSIGNAL);
                if (count > 0)
                    written += count;
                else if (errno == EAGAIN)
                    QCoreApplication::processEvents();
                else
                    break;
            }
        }
        ::shutdown(caller.get(), SHUT_WR);
        QCOMPARE(readUntilClosed(caller.get()), answered ? QByteArray("ok\n") : QByteArray());
        QCOMPARE(requested.size(), answered ? 1 : 0);
        if (answered)
            QCOMPARE(requested.first().first().value<StartRequest>().startupId, QByteArray("a"));
    }

    // Callers that connect and send nothing hold up neither the window's loop nor a real
    // second start behind them, which is answered within its own deadline; each of them
    // is let go after its own.
    void silentCallers_holdUpNeitherTheLoopNorTheNextStart()
    {
        QTemporaryDir folder;
        RunningCopyListener listener;
        QVERIFY2(listener.listen(folder.path()), qPrintable(listener.reason()));
        std::vector<Posix::Descriptor> silent;
        for (int i = 0; i < 8; ++i) {
            silent.push_back(RunningCopyCaller::connectTo(folder.path()));
            QVERIFY(silent.back().isOpen());
        }
        QElapsedTimer sinceTick;
        sinceTick.start();
        qint64 longestGap = 0;
        QTimer ticks;
        connect(&ticks, &QTimer::timeout, this,
                [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
        ticks.start(10);
        QSignalSpy requested(&listener, &RunningCopyListener::startRequested);

        QVERIFY(sendWhileServing(StartRequest{"id", "tok"}, folder.path(), 2000));
        QCOMPARE(requested.size(), 1);
        for (const Posix::Descriptor &caller : silent)
            QCOMPARE(readUntilClosed(caller.get()), QByteArray());
        ticks.stop();
        QVERIFY2(longestGap < RunningCopyListener::RequestMilliseconds,
                 qPrintable(u"the loop stood still for %1 ms"_s.arg(longestGap)));
    }

    // The socket's mode opened up to everyone: another user's process connects, and
    // is let go unanswered, its request never passed on.
    void anotherUser_refusedWithTheModeOpenedUp()
    {
        if (geteuid() != 0)
            QSKIP("only root can run a caller as another user");
        QTemporaryDir folder;
        QVERIFY(::chmod(QFile::encodeName(folder.path()).constData(), 0755) == 0);
        RunningCopyListener listener;
        QVERIFY2(listener.listen(folder.path()), qPrintable(listener.reason()));
        QVERIFY(::chmod(QFile::encodeName(socketPath(folder)).constData(), 0777) == 0);
        QSignalSpy requested(&listener, &RunningCopyListener::startRequested);
        const QByteArray path = QFile::encodeName(socketPath(folder));

        const pid_t child = fork();
        if (child == 0) {
            if (!becomeUser(nobody))
                _exit(3);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0
                || ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
                _exit(4);
            const char request[] = "XDG_ACTIVATION_TOKEN=theirs\n\n";
            if (::send(fd, request, sizeof request - 1, MSG_NOSIGNAL)
                != ssize_t(sizeof request - 1))
                _exit(5);
            pollfd entry{fd, POLLIN, 0};
            char reply[8];
            if (::poll(&entry, 1, 10000) != 1)
                _exit(6);
            // Closed, with the request unread (a reset) or not: anything but an answer.
            _exit(::recv(fd, reply, sizeof reply, 0) <= 0 ? 0 : 1);
        }
        QCOMPARE(waitServing(child), 0);
        QCoreApplication::processEvents();
        QCOMPARE(requested.size(), 0);
    }

    // Root's copy in a user's folder: the socket is the user's, and once that copy is
    // killed the user's own start replaces what it left.
    void inAFolderOfAnotherUser_socketIsTheirs()
    {
        if (geteuid() != 0)
            QSKIP("only root can make a socket for another user");
        QTemporaryDir folder;
        QVERIFY(::chown(QFile::encodeName(folder.path()).constData(), folderOwner, folderOwner)
                == 0);
        {
            RunningCopyListener listener;
            QVERIFY2(listener.listen(folder.path()), qPrintable(listener.reason()));
            const struct stat made = statOf(socketPath(folder));
            QCOMPARE(made.st_uid, folderOwner);
            QCOMPARE(made.st_gid, gid_t(folderOwner));
            QCOMPARE(made.st_mode, mode_t(S_IFSOCK | 0600));
            QVERIFY(sendWhileServing(StartRequest{"id", {}}, folder.path()));
        }
        QCOMPARE(statOf(socketPath(folder)).st_ino, ino_t(0));

        // Killed: its socket stays behind.
        pid_t child = fork();
        if (child == 0) {
            RunningCopyListener listener;
            _exit(listener.listen(folder.path()) ? 0 : 1);
        }
        QCOMPARE(waitServing(child), 0);
        QCOMPARE(statOf(socketPath(folder)).st_uid, folderOwner);
        child = fork();
        if (child == 0) {
            if (!becomeUser(folderOwner))
                _exit(3);
            RunningCopyListener listener;
            _exit(listener.listen(folder.path()) ? 0 : 1);
        }
        QCOMPARE(waitServing(child), 0);
    }
};

QTEST_GUILESS_MAIN(tst_RunningCopyListener)
#include "tst_RunningCopyListener.moc"
