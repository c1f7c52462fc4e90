#include "EditorLauncher.h"

#include "FileBytes.h"
#include "ResultChecks.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Stand-ins for xdg-mime, gio and xdg-open on a PATH of their own record the arguments
// they were started with, one a line.
class tst_EditorLauncher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openAsText_data();
    void openAsText();
    void failingOpener_launchFailedWithItsReason_data();
    void failingOpener_launchFailedWithItsReason();
    void nothingStartable_launchFailed();
    void editor_outlivesTheLauncherInASessionOfItsOwn();
    void hangingQuery_endedWithWhatItStarted();
    void launcherGoneWhileTheOpenerWaits_editorLivesOnUnwarned();

private:
    // What the launcher answers, waited for with a deadline.
    static Result open(const QString &path);
    void addProgram(const QString &name, const QByteArray &body);
    QStringList recorded(const QString &name) const;
    bool standInRunning() const;
    // A line for a stand-in that starts `command` in the background and writes its id
    // to the file.
    static QByteArray startRecorded(const QByteArray &command, const QByteArray &pidFile);
    static pid_t recordedPid(const QByteArray &pidFile);

    std::unique_ptr<QTemporaryDir> m_temp;
    QDir m_dir;
    QByteArray m_path;
    QByteArray m_dataHome;
    QByteArray m_dataDirs;
};

void tst_EditorLauncher::init()
{
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    m_dir.setPath(m_temp->path());
    QVERIFY(m_dir.mkpath(u"bin"_s));
    QVERIFY(m_dir.mkpath(u"data/applications"_s));
    m_path = qgetenv("PATH");
    m_dataHome = qgetenv("XDG_DATA_HOME");
    m_dataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("PATH", QFile::encodeName(m_dir.filePath(u"bin"_s)));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(u"data"_s)));
    // The folder none is not created, so no desktop file installed on the machine can turn up in a
    // lookup.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dir.filePath(u"none"_s)));
}

void tst_EditorLauncher::cleanup()
{
    qputenv("PATH", m_path);
    qputenv("XDG_DATA_HOME", m_dataHome);
    qputenv("XDG_DATA_DIRS", m_dataDirs);
    m_temp.reset();
}

void tst_EditorLauncher::addProgram(const QString &name, const QByteArray &body)
{
    QFile file(m_dir.filePath(u"bin/"_s + name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The record lies beside bin, not in it: gio writes gio.args in the temporary folder.
    const QByteArray record = QFile::encodeName(m_dir.filePath(name + u".args"_s));
    // Written aside and renamed, so a half-written record is never read.
    file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record
               + ".tmp' && /bin/mv '" + record + ".tmp' '" + record + "'\n" + body);
    // Closing writes out the buffered text and must come before any start, since Linux refuses to
    // execute a file that is still open for writing.
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                | QFileDevice::ExeOwner));
}

QStringList tst_EditorLauncher::recorded(const QString &name) const
{
    const QByteArray bytes = readBytes(m_dir.filePath(name + u".args"_s));
    if (bytes == NoFile)
        return {};
    // Each argument ends in a newline, so the split leaves an empty last part, which is dropped:
    // "launch\n/x\n" gives two entries.
    return QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
}

// A stand-in's shell shows the script's path in its command line until it ends. The
// launcher returns only once what it started runs, so no stand-in running means every
// record that will come is there.
bool tst_EditorLauncher::standInRunning() const
{
    // The kernel starts a script as its interpreter followed by the script's path, so this prefix
    // appears in the command line. The temporary folder's unique name keeps other processes from
    // matching.
    const QByteArray bin = QFile::encodeName(m_dir.filePath(u"bin/"_s));
    const QStringList processes = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &process : processes) {
        if (process.front().isDigit()) {
            QFile commandLine(u"/proc/"_s + process + u"/cmdline"_s);
            // A process may end between the listing and this open. The open then fails and the
            // process rightly counts as not running.
            if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(bin))
                return true;
        }
    }
    return false;
}

Result tst_EditorLauncher::open(const QString &path)
{
    // Declared before the launcher and so destroyed after it: the callback holds a reference to
    // this variable, which stays valid for the launcher's whole life.
    std::optional<Result> opened;
    EditorLauncher launcher;
    launcher.openAsText(path, [&opened](const Result &result) { opened = result; });
    // qWaitFor keeps processing events, which an answer arriving through the event loop needs.
    // After 30 seconds the wait becomes a failure whose reason tells it apart from the launcher's
    // own.
    if (!QTest::qWaitFor([&opened] { return opened.has_value(); }, 30000))
        return Result::failure(Result::Code::LaunchFailed, u"(no answer)"_s);
    return *opened;
}

void tst_EditorLauncher::openAsText_data()
{
    QTest::addColumn<QByteArray>("defaultId"); // what xdg-mime prints; empty: nothing
    QTest::addColumn<bool>("desktopFileInstalled");
    QTest::addColumn<bool>("gioInstalled");
    QTest::addColumn<QString>("expectedProgram");

    QTest::newRow("defaultEditor_launchedThroughGio")
        << "editor.desktop"_ba << true << true << u"gio"_s;
    QTest::newRow("noDefault_xdgOpen") << QByteArray() << false << true << u"xdg-open"_s;
    QTest::newRow("defaultNotInstalled_xdgOpen")
        << "editor.desktop"_ba << false << true << u"xdg-open"_s;
    QTest::newRow("noGio_xdgOpen") << "editor.desktop"_ba << true << false << u"xdg-open"_s;
}

void tst_EditorLauncher::openAsText()
{
    QFETCH(QByteArray, defaultId);
    QFETCH(bool, desktopFileInstalled);
    QFETCH(bool, gioInstalled);
    QFETCH(QString, expectedProgram);

    addProgram(u"xdg-mime"_s, defaultId.isEmpty() ? QByteArray() : "echo " + defaultId + "\n");
    // Present in each row, even where gio is expected, so the last check proves that xdg-open was
    // passed over and not merely absent.
    addProgram(u"xdg-open"_s, {});
    if (gioInstalled)
        addProgram(u"gio"_s, {});
    const QString desktopFile = m_dir.filePath(u"data/applications/editor.desktop"_s);
    if (desktopFileInstalled) {
        // The inner block closes the file, so its text is on disk before the launcher looks for
        // it.
        QFile file(desktopFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %f\n");
    }
    // A blank in the name: the path must arrive as one argument.
    const QString path = m_dir.filePath(u"my data.dat"_s);

    QVERIFY_RESULT(open(path));

    const QStringList expected = expectedProgram == u"gio"_s
        ? QStringList{u"launch"_s, desktopFile, path}
        : QStringList{path};
    QTRY_COMPARE(recorded(expectedProgram), expected);
    QTRY_VERIFY_WITH_TIMEOUT(!standInRunning(), 20000);
    QCOMPARE(recorded(expectedProgram == u"gio"_s ? u"xdg-open"_s : u"gio"_s), QStringList());
}

// With no editor registered, xdg-open has nothing to start and says so in its status.
void tst_EditorLauncher::failingOpener_launchFailedWithItsReason_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reason");
    QTest::newRow("saysWhy")
        << "echo 'xdg-open: no method available for opening x' >&2\nexit 3\n"_ba
        << u"xdg-open: no method available for opening x"_s;
    QTest::newRow("silent") << "exit 3\n"_ba << u"xdg-open: exit status 3"_s;
}

void tst_EditorLauncher::failingOpener_launchFailedWithItsReason()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);
    addProgram(u"xdg-mime"_s, {});
    addProgram(u"xdg-open"_s, body);
    const Result result = open(m_dir.filePath(u"user.dat"_s));
    QCOMPARE(result.code(), Result::Code::LaunchFailed);
    QCOMPARE(result.reason(), reason);
}

void tst_EditorLauncher::nothingStartable_launchFailed()
{
    // No program was added, so bin is empty and neither the query nor an opener can start.
    const Result result = open(m_dir.filePath(u"user.dat"_s));
    QCOMPARE(result.code(), Result::Code::LaunchFailed);
    QVERIFY(!result.reason().isEmpty());
}

// The opener starts the editor and ends; the editor, in a session of its own, is left
// running when the launcher (and the program) is gone.
void tst_EditorLauncher::editor_outlivesTheLauncherInASessionOfItsOwn()
{
    const QByteArray pidFile = QFile::encodeName(m_dir.filePath(u"editor.pid"_s));
    addProgram(u"xdg-mime"_s, {});
    addProgram(u"xdg-open"_s,
               "/bin/sh -c 'echo $$ > \"" + pidFile + ".tmp\"; /bin/mv \"" + pidFile + ".tmp\" \""
                   + pidFile + "\"; echo editor output; exec /bin/sleep 60' &\n");
    QVERIFY(open(m_dir.filePath(u"user.dat"_s)).isOk());
    QTRY_VERIFY_WITH_TIMEOUT(readBytes(QFile::decodeName(pidFile)) != NoFile, 20000);
    const pid_t editor = readBytes(QFile::decodeName(pidFile)).trimmed().toInt();
    QVERIFY(editor > 0);
    const bool running = ::kill(editor, 0) == 0;
    const bool ownSession = ::getsid(editor) != ::getsid(0);
    ::kill(editor, SIGKILL);
    QVERIFY(running);
    QVERIFY(ownSession);
}

QByteArray tst_EditorLauncher::startRecorded(const QByteArray &command, const QByteArray &pidFile)
{
    return command + " &\necho $! > '" + pidFile + ".tmp' && /bin/mv '" + pidFile + ".tmp' '"
        + pidFile + "'\n";
}

pid_t tst_EditorLauncher::recordedPid(const QByteArray &pidFile)
{
    return pid_t(readBytes(QFile::decodeName(pidFile)).trimmed().toInt());
}

namespace {

// Whether the process is gone (or ended and waiting to be reaped).
bool hasEnded(pid_t pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

} // namespace

// xdg-mime hangs, and so does what it started: at the question's deadline both end, and
// the file goes to xdg-open.
void tst_EditorLauncher::hangingQuery_endedWithWhatItStarted()
{
    const QByteArray helperPid = QFile::encodeName(m_dir.filePath(u"helper.pid"_s));
    addProgram(u"xdg-mime"_s, startRecorded("/bin/sleep 60", helperPid) + "wait\n");
    addProgram(u"xdg-open"_s, {});
    const QString path = m_dir.filePath(u"user.dat"_s);
    QVERIFY_RESULT(open(path));
    QCOMPARE(recorded(u"xdg-open"_s), QStringList{path});
    const pid_t helper = recordedPid(helperPid);
    QVERIFY(helper > 0);
    QTRY_VERIFY2_WITH_TIMEOUT(hasEnded(helper), "xdg-mime's child outlived the question", 10000);
}

// The program ends while xdg-open still waits for the editor it started: the launcher
// lets the opener go without Qt's warning about a process destroyed while running, and
// the editor stays open.
void tst_EditorLauncher::launcherGoneWhileTheOpenerWaits_editorLivesOnUnwarned()
{
    const QByteArray editorPid = QFile::encodeName(m_dir.filePath(u"editor.pid"_s));
    addProgram(u"xdg-mime"_s, {});
    addProgram(u"xdg-open"_s, startRecorded("/bin/sleep 60", editorPid) + "wait\n");
    QTest::failOnWarning(QRegularExpression(u"Destroyed while process"_s));
    bool answered = false;
    {
        EditorLauncher launcher;
        launcher.openAsText(m_dir.filePath(u"user.dat"_s),
                            [&answered](const Result &) { answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(recordedPid(editorPid) > 0, 20000);
    }
    QVERIFY(!answered);
    const pid_t editor = recordedPid(editorPid);
    const bool running = !hasEnded(editor);
    ::kill(editor, SIGKILL);
    QVERIFY(running);
}

QTEST_GUILESS_MAIN(tst_EditorLauncher)
#include "tst_EditorLauncher.moc"
