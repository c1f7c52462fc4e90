/*
 * Runs a private copy of the program once per table row and checks its exit code and both output
 * streams. options_data() fills the rows and options() consumes them, starting each process with
 * the display variables stripped so that only the row decides whether a platform is available.
 * Rows expected to exit are simply waited for; rows expected to keep running are first seen
 * holding their lock, then ended with SIGTERM. The program folder and runtime folder are shared by
 * all rows, so each process must be gone before the next starts.
 */
#include "LockProbe.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

// The real executable's command line, started where no display exists at all.
class tst_CommandLine : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_programFolder;
    QTemporaryDir m_runtime;

    QString program() const { return m_programFolder.filePath(u"kaopita"_s); }

private slots:
    void initTestCase()
    {
        // The lock is looked for beside the program, so a copy in a temporary folder keeps it
        // apart from the built executable's own folder.
        QVERIFY(QFile::copy(QStringLiteral(KAOPITA_EXECUTABLE), program()));
        QVERIFY(QFile::setPermissions(program(), QFile::permissions(program()) | QFile::ExeOwner));
    }

    void options_data();
    void options();
};

// A status of -1: the program runs (and ends, at a signal, with 0). The outputs are what
// the program's standard output and error start with; whole: all they hold. An empty
// error: no line of the program's own.
void tst_CommandLine::options_data()
{
    // Each row's << values must follow this column order and match these types exactly, hence the
    // explicit QByteArray() for an empty output.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platformVariable");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<bool>("whole");

    const QByteArray usage = "Usage: kaopita [--help] [--version] [Qt options]\n";
    const QByteArray version = "kaopita " KAOPITA_VERSION "\n";
    QTest::newRow("help_withoutDisplay")
        << QStringList{u"--help"_s} << QString() << 0 << usage << QByteArray() << false;
    QTest::newRow("shortHelp") << QStringList{u"-h"_s} << QString() << 0 << usage << QByteArray()
                               << false;
    QTest::newRow("version_withoutDisplay")
        << QStringList{u"--version"_s} << QString() << 0 << version << QByteArray() << true;
    QTest::newRow("helpAfterQtOption") << QStringList{u"-platform"_s, u"offscreen"_s, u"--help"_s}
                                       << QString() << 0 << usage << QByteArray() << false;
    // No platform is set here, yet status 2 is expected rather than the 1 of a missing display: a
    // bad argument is reported first.
    QTest::newRow("unknownOption_usage")
        << QStringList{u"--frobnicate"_s} << QString() << 2 << QByteArray()
        << QByteArray("kaopita: unknown option or argument: --frobnicate\n" + usage) << false;
    QTest::newRow("unknownShortOption_usage")
        << QStringList{u"-x"_s} << u"offscreen"_s << 2 << QByteArray()
        << QByteArray("kaopita: unknown option or argument: -x\n" + usage) << false;
    QTest::newRow("argument_usage")
        << QStringList{u"user.dat"_s} << u"offscreen"_s << 2 << QByteArray()
        << QByteArray("kaopita: unknown option or argument: user.dat\n" + usage) << false;
    QTest::newRow("noDisplay_oneLine")
        << QStringList{} << QString() << 1 << QByteArray()
        << QByteArray("kaopita: no display: set DISPLAY or WAYLAND_DISPLAY\n") << true;
    QTest::newRow("qtOptionWithoutDisplay_oneLine")
        << QStringList{u"-style"_s, u"fusion"_s} << QString() << 1 << QByteArray()
        << QByteArray("kaopita: no display: set DISPLAY or WAYLAND_DISPLAY\n") << true;
    QTest::newRow("platformVariable_runs")
        << QStringList{} << u"offscreen"_s << -1 << QByteArray() << QByteArray() << false;
    QTest::newRow("platformOption_runs") << QStringList{u"-platform"_s, u"offscreen"_s} << QString()
                                         << -1 << QByteArray() << QByteArray() << false;
    QTest::newRow("platformOptionTwoDashes_runs")
        << QStringList{u"--platform"_s, u"offscreen"_s} << QString() << -1 << QByteArray()
        << QByteArray() << false;
    // "fusion" must be consumed as the value of -style; taken as an argument of its own it would
    // end with status 2, as user.dat does above.
    QTest::newRow("qtOptionsWithValues_taken")
        << QStringList{u"-style"_s, u"fusion"_s, u"-stylesheet=x.qss"_s, u"-reverse"_s}
        << u"offscreen"_s << -1 << QByteArray() << QByteArray() << false;
}

void tst_CommandLine::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platformVariable);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(bool, whole);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A desktop session's inherited variables would give the no-display rows a display, so they go
    // before the row's own value is set.
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        env.remove(name);
    if (!platformVariable.isEmpty())
        env.insert(u"QT_QPA_PLATFORM"_s, platformVariable);
    env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program(), arguments);
    QVERIFY(process.waitForStarted());

    if (status < 0) {
        // Watching for an early exit as well ends the wait at once when the start fails; the next
        // check then tells the two outcomes apart.
        QTRY_VERIFY_WITH_TIMEOUT(isFlocked(m_programFolder.filePath(u"kaopita.lock"_s))
                                     || process.state() == QProcess::NotRunning,
                                 20000);
        QVERIFY2(process.state() == QProcess::Running, process.readAllStandardError().constData());
        ::kill(pid_t(process.processId()), SIGTERM);
        // From here a signalled run is held to the same checks as the others, with -1 turned into
        // the expected exit code 0.
        status = 0;
    }
    QVERIFY(process.waitForFinished(20000));
    // A process that SIGTERM killed outright would report CrashExit, so this also shows that the
    // signal was handled.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QByteArray stdOut = process.readAllStandardOutput();
    const QByteArray stdErr = process.readAllStandardError();
    QVERIFY2(process.exitCode() == status, stdErr.constData());
    if (whole) {
        QCOMPARE(stdOut, out);
        QCOMPARE(stdErr, err);
        return;
    }
    QVERIFY2(stdOut.startsWith(out), stdOut.constData());
    // Qt may print warnings of its own, so only the program's "kaopita:" prefix counts as
    // unexpected output.
    if (err.isEmpty())
        QVERIFY2(!stdErr.contains("kaopita:"), stdErr.constData());
    else
        QVERIFY2(stdErr.startsWith(err), stdErr.constData());
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_CommandLine.moc"
