#include <QDeadlineTimer>
#include "LockProbe.h"

#include <QDir>
#include "FileBytes.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

// Many copies of the real executable started at once for one program folder, the way a
// double click too many or a desktop restoring its session starts them.
class tst_ManyCopies : public QObject
{
    Q_OBJECT

private:
    static constexpr int copies = 20;

    QTemporaryDir m_programFolder;
    QTemporaryDir m_runtime;
    std::vector<std::unique_ptr<QProcess>> m_processes;

    QString program() const { return m_programFolder.filePath(u"kaopita"_s); }
    QString settings() const { return m_programFolder.filePath(u"kaopita.ini"_s); }
    bool locked() const { return isFlocked(m_programFolder.filePath(u"kaopita.lock"_s)); }

    std::unique_ptr<QProcess> start()
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        process->setProcessEnvironment(env);
        // Kept, and shown only when something goes wrong: twenty copies say a lot.
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(program(), {});
        return process;
    }

    // Starts all copies before waiting for any, then waits until all but one have ended.
    // Returns the one left running, or null.
    QProcess *startAllAndFindSurvivor()
    {
        m_processes.clear();
        for (int i = 0; i < copies; ++i)
            m_processes.push_back(start());
        for (const auto &process : m_processes) {
            if (!process->waitForStarted(10000))
                return nullptr;
        }
        // A second copy leaves before it shows a window; under the sanitizers twenty
        // starting together still take a few seconds. The one left must be holding the
        // lock, not leaving on its own too.
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && !(running().size() == 1 && locked()) && !running().empty())
            QTest::qWait(50);
        const std::vector<QProcess *> left = running();
        return left.size() == 1 && locked() ? left.front() : nullptr;
    }

    std::vector<QProcess *> running() const
    {
        std::vector<QProcess *> result;
        for (const auto &process : m_processes) {
            if (process->state() != QProcess::NotRunning)
                result.push_back(process.get());
        }
        return result;
    }

    void dumpOutput() const
    {
        for (const auto &process : m_processes) {
            const QByteArray output = process->readAll();
            if (!output.isEmpty())
                qWarning("copy %lld: %s", qlonglong(process->processId()), output.constData());
        }
    }

    // Every copy but the survivor ended by itself, at once and without an error.
    void checkOthersLeftQuietly(const QProcess *survivor)
    {
        for (const auto &process : m_processes) {
            if (process.get() == survivor)
                continue;
            QCOMPARE(process->exitStatus(), QProcess::NormalExit);
            QCOMPARE(process->exitCode(), 0);
        }
    }

    // SIGTERM closes the window the regular way: one settings file, whole.
    void stopAndCheckSettings(QProcess *survivor)
    {
        QVERIFY2(!QFile::exists(settings()), "a settings file before the last copy ended");
        QCOMPARE(survivor->state(), QProcess::Running);
        ::kill(pid_t(survivor->processId()), SIGTERM);
        QVERIFY(survivor->waitForFinished(20000));
        QCOMPARE(survivor->exitStatus(), QProcess::NormalExit);
        QCOMPARE(survivor->exitCode(), 0);

        const QByteArray bytes = readBytes(settings());
        static const QRegularExpression sixLines(
            u"\\A\\[Top\\],\\[Left\\]\r\n-?[0-9]+,-?[0-9]+\r\n\\[Display\\]\r\nRegular\r\n"
            "\\[UserDataFile\\]\r\nNone\r\n\\z"_s);
        QVERIFY2(sixLines.match(QString::fromLatin1(bytes)).hasMatch(), bytes.constData());
        // Nothing else in the folder: no second file, no temporary file left over.
        QCOMPARE(QDir(m_programFolder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{u"kaopita"_s, u"kaopita.ini"_s, u"kaopita.lock"_s}));
    }

    // Starts the copies together: exactly one must keep running, the others leave
    // quietly, and the survivor saves its settings once when stopped.
    void checkOneRunsAndSavesOnce()
    {
        QProcess *survivor = startAllAndFindSurvivor();
        QVERIFY2(survivor, qPrintable(u"%1 copies running"_s.arg(running().size())));
        checkOthersLeftQuietly(survivor);
        if (QTest::currentTestFailed())
            return;
        stopAndCheckSettings(survivor);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_programFolder.isValid() && m_runtime.isValid());
        QVERIFY(QFile::copy(QStringLiteral(KAOPITA_EXECUTABLE), program()));
        QVERIFY(QFile::setPermissions(program(), QFile::permissions(program()) | QFile::ExeOwner));
    }

    void cleanup()
    {
        if (QTest::currentTestFailed())
            dumpOutput();
        for (QProcess *process : running()) {
            process->kill();
            process->waitForFinished(5000);
        }
        m_processes.clear();
        QFile::remove(settings());
    }

    void startedTogether_oneRunsAndSavesOnce() { checkOneRunsAndSavesOnce(); }

    void startedTogether_afterACopyWasKilledHoldingTheLock()
    {
        auto killed = start();
        QVERIFY(killed->waitForStarted(10000));
        // Killed holding the lock, as a copy that crashes or is killed later holds it.
        QTRY_VERIFY_WITH_TIMEOUT(locked(), 20000);
        killed->kill();
        QVERIFY(killed->waitForFinished(10000));
        QVERIFY2(!locked(), "the killed copy's lock outlived it");

        checkOneRunsAndSavesOnce();
    }
};

QTEST_GUILESS_MAIN(tst_ManyCopies)
#include "tst_ManyCopies.moc"
