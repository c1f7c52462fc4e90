#include "SingleInstance.h"

#include "LockProbe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The lock on the executable: a copy of any file stands in for the program.
class tst_SingleInstance : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QString executable() const { return m_folder.filePath(u"kaopita"_s); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QFile file(executable());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("#!/bin/sh\n"), 10);
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    }

    void secondCopy_refusedUntilFirstReleases()
    {
        SingleInstance first(executable());
        SingleInstance second(executable());
        QCOMPARE(first.claim(), SingleInstance::Claim::Ours);
        QCOMPARE(first.claim(), SingleInstance::Claim::Ours);
        QVERIFY(isFlocked(executable()));
        QCOMPARE(second.claim(), SingleInstance::Claim::HeldByAnother);

        first.release();
        QVERIFY(!first.isHeld());
        QCOMPARE(second.claim(), SingleInstance::Claim::Ours);
    }

    void sameFileReachedAnotherWay_sharesTheLock_data()
    {
        QTest::addColumn<QString>("otherName");
        QTest::newRow("symbolic link") << u"link"_s;
        QTest::newRow("hard link") << u"hardlink"_s;
        QTest::newRow("path with ..") << u"sub/../kaopita"_s;
    }
    void sameFileReachedAnotherWay_sharesTheLock()
    {
        QFETCH(QString, otherName);
        QFile::link(executable(), m_folder.filePath(u"link"_s));
        ::link(QFile::encodeName(executable()).constData(),
               QFile::encodeName(m_folder.filePath(u"hardlink"_s)).constData());
        QDir(m_folder.path()).mkpath(u"sub"_s);

        SingleInstance first(executable());
        QCOMPARE(first.claim(), SingleInstance::Claim::Ours);
        QCOMPARE(SingleInstance(m_folder.filePath(otherName)).claim(),
                 SingleInstance::Claim::HeldByAnother);
    }

    void copyInAnotherFolder_hasItsOwnLock()
    {
        QTemporaryDir other;
        QVERIFY(QFile::copy(executable(), other.filePath(u"kaopita"_s)));
        SingleInstance here(executable());
        SingleInstance there(other.filePath(u"kaopita"_s));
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
        holder.start(flock, {executable(), u"sleep"_s, u"60"_s});
        QVERIFY(holder.waitForStarted());
        QTRY_VERIFY(isFlocked(executable()));
        SingleInstance instance(executable());
        QCOMPARE(instance.claim(), SingleInstance::Claim::HeldByAnother);

        QCOMPARE(::kill(-pid_t(holder.processId()), SIGKILL), 0);
        QVERIFY(holder.waitForFinished());
        // flock's child holds the lock too, and a busy machine may not have ended it yet.
        QTRY_VERIFY(!isFlocked(executable()));
        QCOMPARE(instance.claim(), SingleInstance::Claim::Ours);
    }

    // A program started from here (the text editor) must not keep the lock alive.
    void childStartedWhileHeld_doesNotKeepTheLock()
    {
        auto first = std::make_unique<SingleInstance>(executable());
        QCOMPARE(first->claim(), SingleInstance::Claim::Ours);
        QProcess child;
        child.start(u"sleep"_s, {u"60"_s});
        QVERIFY(child.waitForStarted());
        first.reset();

        QCOMPARE(SingleInstance(executable()).claim(), SingleInstance::Claim::Ours);
        child.kill();
        child.waitForFinished();
    }

    void noFileToLock_unavailable()
    {
        SingleInstance instance(m_folder.filePath(u"gone"_s));
        QCOMPARE(instance.claim(), SingleInstance::Claim::Unavailable);
        QVERIFY(!instance.reason().isEmpty());
        QVERIFY(!instance.isHeld());
    }
};

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_SingleInstance.moc"
