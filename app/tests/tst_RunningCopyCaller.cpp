#include "RunningCopyCaller.h"
#include "RunningCopyListener.h"
#include "StartRequest.h"

#include "StartChannelFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr uid_t nobody = 65534;
constexpr uid_t folderOwner = 60001;

// Who owns the link at the socket's name.
enum class LinkOwner { Self, FolderOwner, AnotherUser };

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
                          link.constData()) == 0);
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
            QCOMPARE(requested.first().first().value<StartRequest>().activationToken, QByteArray("tok"));
    }
};

QTEST_GUILESS_MAIN(tst_RunningCopyCaller)
#include "tst_RunningCopyCaller.moc"
