#include "EditorLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// How long the question for the default editor may take before it counts as no answer.
constexpr int QueryMilliseconds = 5000;

// The last line the opener wrote to its standard error: its own word for what failed.
QString lastLine(QTemporaryFile &errors)
{
    errors.seek(0);
    const QStringList lines =
        QString::fromLocal8Bit(errors.read(qint64(64) * 1024)).split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.constLast().trimmed();
}

// Marks a process started in a group of its own.
constexpr char GroupProperty[] = "kaopitaOwnGroup";

// Ends a process that still runs, with its group where it has one of its own, and reaps
// it. The opener has no group of its own: it leads the session the editor runs in, which
// must live on.
void endProcess(QProcess *process)
{
    const qint64 pid = process->processId();
    if (process->state() == QProcess::NotRunning || pid <= 0)
        return;
    // The process is not reaped before waitForFinished, so its id is still its own.
    ::kill(process->property(GroupProperty).toBool() ? -pid_t(pid) : pid_t(pid), SIGKILL);
    process->waitForFinished(1000);
}

} // namespace

EditorLauncher::EditorLauncher(QObject *parent)
    : QObject(parent)
{
}

EditorLauncher::~EditorLauncher()
{
    // The program ends with an opener still waiting (xdg-open may wait for the editor it
    // started): let it go without an answer nobody is left to hear. The editor lives on.
    for (QProcess *process : findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
        process->disconnect(this);
        endProcess(process);
    }
}

void EditorLauncher::openAsText(const QString &path, const Done &done)
{
    // Absolute, so the path can never be taken for an option of the program it is given to.
    const QString file = QFileInfo(path).absoluteFilePath();

    // Asking for the text editor by name: handing the file to the desktop by its type
    // would open a ".dat" file in whatever claims that extension, or in nothing.
    auto *query = new QProcess(this);
    query->setStandardInputFile(QProcess::nullDevice());
    query->setStandardErrorFile(QProcess::nullDevice());
    // A process group of its own, ended whole: xdg-mime runs further programs, and one
    // that hangs would outlive a kill of xdg-mime alone.
    query->setChildProcessModifier([] { ::setpgid(0, 0); });
    query->setProperty(GroupProperty, true);
    QTimer::singleShot(QueryMilliseconds, query, [query] { endProcess(query); });
    const auto answered = [this, query, file, done](bool ran) {
        QString desktopFile;
        if (ran && query->exitStatus() == QProcess::NormalExit && query->exitCode() == 0) {
            const QString id = QString::fromUtf8(query->readAllStandardOutput()).trimmed();
            if (!id.isEmpty() && !id.contains(u'\n'))
                desktopFile = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
        }
        query->deleteLater();
        launch(desktopFile, file, done);
    };
    connect(query, &QProcess::finished, this, [answered] { answered(true); });
    connect(query, &QProcess::errorOccurred, this, [answered](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            answered(false);
    });
    query->start(u"xdg-mime"_s, {u"query"_s, u"default"_s, u"text/plain"_s});
}

void EditorLauncher::launch(const QString &desktopFile, const QString &file, const Done &done)
{
    // gio launch ends as soon as the editor runs, with a status that says whether it does.
    if (!desktopFile.isEmpty() && !QStandardPaths::findExecutable(u"gio"_s).isEmpty())
        runOpener(u"gio"_s, {u"launch"_s, desktopFile, file}, done);
    else
        runOpener(u"xdg-open"_s, {file}, done);
}

void EditorLauncher::runOpener(const QString &program, const QStringList &arguments,
                               const Done &done)
{
    auto *opener = new QProcess(this);
    // The editor inherits these: its output goes nowhere near this program's terminal, and a
    // file (unlike a pipe nobody reads any more) never stops it.
    auto *errors = new QTemporaryFile(opener);
    if (!errors->open()) {
        opener->deleteLater();
        done(Result::failure(Result::Code::LaunchFailed, errors->errorString()));
        return;
    }
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(errors->fileName());
    // A session of its own: the end of this program, or a Ctrl+C in its terminal, leaves the
    // editor running.
    opener->setChildProcessModifier([] { ::setsid(); });
    connect(opener, &QProcess::finished, this, [opener, errors, program, done] {
        const bool ran = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
        QString reason;
        if (!ran) {
            reason = lastLine(*errors);
            if (reason.isEmpty())
                reason = u"%1: exit status %2"_s.arg(program).arg(opener->exitCode());
        }
        opener->deleteLater();
        done(ran ? Result::ok() : Result::failure(Result::Code::LaunchFailed, reason));
    });
    connect(opener, &QProcess::errorOccurred, this,
            [opener, program, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        const QString reason = program + u": "_s + opener->errorString();
        opener->deleteLater();
        done(Result::failure(Result::Code::LaunchFailed, reason));
    });
    opener->start(program, arguments);
}
