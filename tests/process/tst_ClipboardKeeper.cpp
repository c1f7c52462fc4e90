/*
 * Runs the clipboard keeper and a copy of the program as child processes, and judges them from
 * outside by exit status, output and the files they leave. A ChildInput opens the descriptor a
 * child gets as standard input; it is applied before the process starts and outlives it. The
 * keeper tests expect a refusal with a reason on standard error and nothing on standard output.
 * The program test expects an ordinary start whatever the input, ended by SIGTERM once the handler
 * is in place.
 */
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What the keeper's standard input is.
enum class Input { Terminal, DevZero, RegularFile, SilentPipe, Written };

// The whole text the program hands over at most, as the keeper takes it.
constexpr qsizetype TextLimit = qsizetype(64) << 20;

// A descriptor of the test's own that a child gets as its standard input.
class ChildInput
{
public:
    // A failed call leaves m_fd at -1, which isValid() reports, since a constructor has no result
    // to return.
    ChildInput(Input input, const QString &regularFile)
    {
        switch (input) {
        case Input::Terminal: {
            // O_NOCTTY keeps the terminal from becoming the test's controlling terminal.
            // O_CLOEXEC, here and below, keeps the child from inheriting descriptors other than
            // the copy made in applyTo().
            const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
                return;
            // The master side has to stay open as long as the child runs: closing it hangs up the
            // terminal, and the child would no longer have a live one to read.
            m_keep = master;
            m_fd = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
            break;
        }
        case Input::DevZero:
            m_fd = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
            break;
        case Input::RegularFile:
            m_fd = ::open(QFile::encodeName(regularFile).constData(), O_RDONLY | O_CLOEXEC);
            break;
        case Input::SilentPipe: {
            // The test holds the writing end and writes nothing.
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0)
                return;
            m_fd = ends[0];
            // Were this end closed, the reader would see the end of the input at once instead of
            // waiting for it.
            m_keep = ends[1];
            break;
        }
        case Input::Written:
            break;
        }
    }
    ~ChildInput()
    {
        for (int fd : {m_fd, m_keep}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    // A copy would close the same descriptors a second time.
    ChildInput(const ChildInput &) = delete;
    ChildInput &operator=(const ChildInput &) = delete;

    // The input is asked for again because m_fd is -1 both after a failure and for Written, where
    // that is correct.
    bool isValid(Input input) const { return input == Input::Written || m_fd >= 0; }
    // Written rows keep QProcess's own pipe.
    void applyTo(QProcess &process) const
    {
        if (m_fd < 0)
            return;
        const int fd = m_fd;
        // Runs in the child before the keeper or program is executed. The duplicate made by dup2
        // does not carry the close-on-exec flag, so standard input stays open while the original
        // descriptor closes.
        process.setChildProcessModifier([fd] { ::dup2(fd, STDIN_FILENO); });
    }

private:
    int m_fd = -1;
    int m_keep = -1;
};

} // namespace

// The process that keeps the clipboard after the program's end takes its text only from
// the pipe the program made, and the program never becomes such a process because of
// what its environment or standard input hold.
class tst_ClipboardKeeper : public QObject
{
    Q_OBJECT

private:
    // The program runs from a copy in here, so the settings file it writes beside itself is a
    // temporary one.
    QTemporaryDir m_folder;
    // Serves as XDG_RUNTIME_DIR, so that no socket of the user's own session is found there.
    QTemporaryDir m_runtime;

    QString program() const { return m_folder.filePath(u"kaopita"_s); }
    QString settings() const { return m_folder.filePath(u"kaopita.ini"_s); }
    QString regularFile() const { return m_folder.filePath(u"handed-over.txt"_s); }
    static QString keeper()
    {
        return QFileInfo(QStringLiteral(KAOPITA_EXECUTABLE)).dir().filePath(u"kaopita-clipboard"_s);
    }

    // Whether the process has its SIGTERM handler: the program installs it first thing
    // after the toolkit, so from then on a SIGTERM closes it the regular way.
    static bool catchesSigterm(qint64 pid)
    {
        QFile status(u"/proc/%1/status"_s.arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : status.readAll().split('\n')) {
            // The mask is hexadecimal, with signal n at bit n - 1. SIGTERM is 15 on Linux, so a
            // mask of 4000 shifted right by 14 gives 1.
            if (line.startsWith("SigCgt:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::copy(QStringLiteral(KAOPITA_EXECUTABLE), program()));
        QFile::setPermissions(program(), QFile::permissions(program()) | QFile::ExeOwner);
        QVERIFY(QFileInfo(keeper()).isExecutable());
        QFile file(regularFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte for the window id, one for the line feed and five for the text. As the message
        // itself is valid, the row using this file can only be refused for the kind of input.
        QVERIFY(file.write("0\n(^_^)") == 7);
    }

    // Status 2 stands for input that was refused, 1 for input that was accepted but found no
    // usable display.
    void keeper_takesOnlyThePipeOfItsProgram_data()
    {
        QTest::addColumn<Input>("input");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reason");
        const QByteArray notAPipe = "standard input is not a pipe of the program";
        QTest::newRow("a terminal") << Input::Terminal << QByteArray() << 2 << notAPipe;
        QTest::newRow("/dev/zero") << Input::DevZero << QByteArray() << 2 << notAPipe;
        QTest::newRow("a regular file holding a valid message")
            << Input::RegularFile << QByteArray() << 2 << notAPipe;
        QTest::newRow("a pipe its writer never closes")
            << Input::SilentPipe << QByteArray() << 2 << QByteArray("did not come in time");
        // The limit counts the text alone, not the line before it: 67108864 bytes of text pass,
        // 67108865 do not.
        QTest::newRow("one byte more than the size limit")
            << Input::Written << QByteArray("0\n" + QByteArray(TextLimit + 1, 'x')) << 2
            << QByteArray("more text than the program hands over");
        QTest::newRow("no window on the first line")
            << Input::Written << QByteArray("x\n(^_^)") << 2
            << QByteArray("not what the program hands over");
        // 4294967296 is 2 to the 32nd, one more than the largest id that fits.
        QTest::newRow("a window id past 32 bits")
            << Input::Written << QByteArray("4294967296\n(^_^)") << 2
            << QByteArray("not what the program hands over");
        // Taken, and only then refused for want of a display.
        QTest::newRow("a text at the size limit")
            << Input::Written << QByteArray("0\n" + QByteArray(TextLimit, 'x')) << 1
            << QByteArray("the X display could not be used");
    }
    void keeper_takesOnlyThePipeOfItsProgram()
    {
        QFETCH(Input, input);
        QFETCH(QByteArray, written);
        QFETCH(int, status);
        QFETCH(QByteArray, reason);
        ChildInput childInput(input, regularFile());
        QVERIFY(childInput.isValid(input));

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without a display, accepted text ends in a failure the test can see, and the clipboard
        // of the session running the tests is left alone.
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        process.setProcessEnvironment(env);
        childInput.applyTo(process);
        process.start(keeper(), {});
        QVERIFY(process.waitForStarted(10000));
        if (input == Input::Written) {
            process.write(written);
            // The keeper needs the end of the input to know the text is complete. The channel
            // closes only after the queued bytes are written, which happens during the wait below.
            process.closeWriteChannel();
        }
        QVERIFY(process.waitForFinished(60000));
        // The exit code means something only after a normal exit, so this is compared first.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), status);
        QVERIFY2(process.readAllStandardError().contains(reason), reason.constData());
        // No answer: the program waiting on the other end reads the pipe's end at once and
        // reports that nothing was kept.
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
    }

    // A compositor it cannot reach is a failure the program reports, not "nothing to keep".
    void keeper_onWaylandWithoutCompositor_failsWithoutAnswer()
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"DISPLAY"_s);
        // The Wayland client library prefers a connection inherited through this variable over the
        // name in WAYLAND_DISPLAY.
        env.remove(u"WAYLAND_SOCKET"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        // A name without a slash is looked up in XDG_RUNTIME_DIR, where no such socket exists.
        env.insert(u"WAYLAND_DISPLAY"_s, u"no-compositor-here"_s);
        process.setProcessEnvironment(env);
        process.start(keeper(), {u"--wayland"_s});
        QVERIFY(process.waitForStarted(10000));
        process.write("0\n(^_^)");
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().contains("the Wayland display could not be used"));
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
    }

    void program_startsNormallyWhateverItsInput_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<Input>("input");
        QTest::newRow("KAOPITA_KEEP_CLIPBOARD empty, a terminal")
            << QByteArray("") << Input::Terminal;
        QTest::newRow("KAOPITA_KEEP_CLIPBOARD=1, /dev/zero") << QByteArray("1") << Input::DevZero;
        QTest::newRow("KAOPITA_KEEP_CLIPBOARD=1, a file holding a valid message")
            << QByteArray("1") << Input::RegularFile;
        QTest::newRow("KAOPITA_KEEP_CLIPBOARD=1, a silent pipe")
            << QByteArray("1") << Input::SilentPipe;
    }
    void program_startsNormallyWhateverItsInput()
    {
        QFETCH(QByteArray, variable);
        QFETCH(Input, input);
        // The rows share one folder; a file left by an earlier row would satisfy the last check
        // without this run having written anything.
        QFile::remove(settings());
        ChildInput childInput(input, regularFile());
        QVERIFY(childInput.isValid(input));

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        env.insert(u"KAOPITA_KEEP_CLIPBOARD"_s, QString::fromLatin1(variable));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        childInput.applyTo(process);
        process.start(program(), {});
        QVERIFY(process.waitForStarted(10000));
        // A SIGTERM sent before the handler is installed would kill the program and count as a
        // crash. The second condition ends the wait early if the program has already exited, and
        // the next line then reports it.
        QTRY_VERIFY_WITH_TIMEOUT(
            catchesSigterm(process.processId()) || process.state() != QProcess::Running, 60000);
        QCOMPARE(process.state(), QProcess::Running);

        // A regular run: the window closes and the settings are written.
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(QFile::exists(settings()));
    }
};

// The tests only start other processes, so they need no GUI application and no display of their
// own.
QTEST_GUILESS_MAIN(tst_ClipboardKeeper)
#include "tst_ClipboardKeeper.moc"
