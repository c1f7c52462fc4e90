#include "RunningCopyCaller.h"
#include "RunningCopyListener.h"
#include "StartRequest.h"

#include "StartChannelFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr uid_t nobody = 65534;
constexpr uid_t folderOwner = 60001;

// Who owns the link at the socket's name.
enum class LinkOwner { Self, FolderOwner, AnotherUser };

// A stand-in for a running copy at the socket's path, listening before it returns: it
// takes one caller, reads the request up to its closing empty line, replies with the
// bytes given and hangs up. What it read, or "<nobody called>" after five seconds.
std::future<QByteArray> answerOnce(const QString &path, const QByteArray &reply)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    Posix::Descriptor listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listening.isOpen()
        || ::bind(listening.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address)
            != 0
        || ::listen(listening.get(), 1) != 0)
        return std::async(std::launch::deferred, [] { return QByteArray("<no socket>"); });
    return std::async(std::launch::async, [fd = std::move(listening), reply] {
        pollfd entry{fd.get(), POLLIN, 0};
        if (::poll(&entry, 1, 5000) != 1)
            return QByteArray("<nobody called>");
        const Posix::Descriptor caller(::accept(fd.get(), nullptr, nullptr));
        QByteArray request;
        char buffer[256];
        while (!request.endsWith("\n\n")) {
            pollfd readable{caller.get(), POLLIN, 0};
            const ssize_t count = ::poll(&readable, 1, 5000) == 1
                ? ::recv(caller.get(), buffer, sizeof buffer, 0)
                : 0;
            if (count <= 0)
                break;
            request.append(buffer, count);
        }
        [[maybe_unused]] const ssize_t sent =
            ::send(caller.get(), reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
        return request;
    });
}

} // namespace

Q_DECLARE_METATYPE(LinkOwner)

// The way a second start reaches the running copy, and whom it hands the request to.
class tst_RunningCopyCaller : public QObject
{
    Q_OBJECT

private slots:
    void someoneListens_data()
    {
        QTest::addColumn<QString>("atTheName");
        QTest::addColumn<bool>("listens");
        QTest::newRow("nothing") << u"nothing"_s << false;
        QTest::newRow("a socket nobody listens on") << u"dead"_s << false;
        QTest::newRow("a copy's socket") << u"listened"_s << true;
    }
    void someoneListens()
    {
        QFETCH(QString, atTheName);
        QFETCH(bool, listens);
        QTemporaryDir folder;
        RunningCopyListener listener;
        if (atTheName == u"dead")
            QVERIFY(leaveDeadSocket(folder.filePath(u"kaopita.socket"_s)));
        else if (atTheName == u"listened")
            QVERIFY2(listener.listen(folder.path()), qPrintable(listener.reason()));
        QCOMPARE(RunningCopyCaller::someoneListens(folder.path()), listens);
    }

    void send_answered_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("answered");
        QTest::newRow("the running copy's answer") << QByteArray("ok\n") << true;
        QTest::newRow("hung up without a word") << QByteArray() << false;
        QTest::newRow("hung up within the answer") << QByteArray("ok") << false;
        QTest::newRow("another answer of the same length") << QByteArray("no\n") << false;
    }
    // Only the running copy's own answer counts as the request taken; whatever else comes
    // back, the second start says nobody answered.
    void send_answered()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, answered);
        QTemporaryDir folder;
        std::future<QByteArray> served = answerOnce(folder.filePath(u"kaopita.socket"_s), reply);
        QCOMPARE(RunningCopyCaller::send(StartRequest{"id_TIME7", "tok"}, folder.path(), 2000),
                 answered);
        QCOMPARE(served.get(),
                 QByteArray("DESKTOP_STARTUP_ID=id_TIME7\nXDG_ACTIVATION_TOKEN=tok\n\n"));
    }

    void send_throughALinkAtTheName_data()
    {
        QTest::addColumn<LinkOwner>("owner");
        QTest::addColumn<bool>("answered");
        QTest::newRow("the user's own link") << LinkOwner::Self << true;
        QTest::newRow("a link of the folder's owner") << LinkOwner::FolderOwner << true;
        QTest::newRow("another user's link in a shared folder") << LinkOwner::AnotherUser << false;
    }
    // The link leads to another socket of the user's own: only the user's own link (or
    // that of the folder's owner, who may put anything at the name) is followed there.
    void send_throughALinkAtTheName()
    {
        QFETCH(LinkOwner, owner);
        QFETCH(bool, answered);
        if (owner != LinkOwner::Self && geteuid() != 0)
            QSKIP("only root can make a link that another user owns");
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        RunningCopyListener listener;
        QVERIFY2(listener.listen(elsewhere.path()), qPrintable(listener.reason()));
        QSignalSpy requested(&listener, &RunningCopyListener::startRequested);
        const QByteArray link = QFile::encodeName(folder.filePath(u"kaopita.socket"_s));
        QVERIFY(::symlink(QFile::encodeName(elsewhere.filePath(u"kaopita.socket"_s)).constData(),
                          link.constData())
                == 0);
        const QByteArray folderPath = QFile::encodeName(folder.path());
        if (owner == LinkOwner::FolderOwner) {
            QVERIFY(::chown(folderPath.constData(), folderOwner, folderOwner) == 0);
            QVERIFY(::lchown(link.constData(), folderOwner, folderOwner) == 0);
        } else if (owner == LinkOwner::AnotherUser) {
            QVERIFY(::chmod(folderPath.constData(), 01777) == 0);
            QVERIFY(::lchown(link.constData(), nobody, nobody) == 0);
        }

        QCOMPARE(sendWhileServing(StartRequest{"id_TIME7", "tok"}, folder.path()), answered);
        QCoreApplication::processEvents();
        QCOMPARE(requested.size(), answered ? 1 : 0);
        if (answered)
            QCOMPARE(requested.first().first().value<StartRequest>().activationToken,
                     QByteArray("tok"));
    }
};

QTEST_GUILESS_MAIN(tst_RunningCopyCaller)
#include "tst_RunningCopyCaller.moc"
