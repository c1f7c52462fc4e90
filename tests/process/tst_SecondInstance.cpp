#include "LockProbe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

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
    bool locked() const { return isFlocked(program()); }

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
};

QTEST_GUILESS_MAIN(tst_SecondInstance)
#include "tst_SecondInstance.moc"
