#include "EditorLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// The desktop file of the user's default application for plain text, or empty.
QString plainTextEditorDesktopFile()
{
    QProcess query;
    query.start(u"xdg-mime"_s, {u"query"_s, u"default"_s, u"text/plain"_s});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    const QString id = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    if (id.isEmpty() || id.contains(u'\n'))
        return {};
    return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
}

} // namespace

Result EditorLauncher::openAsText(const QString &path)
{
    // Absolute, so the path can never be taken for an option of the program it is given to.
    const QString file = QFileInfo(path).absoluteFilePath();

    // Asking for the text editor by name: handing the file to the desktop by its type
    // would open a ".dat" file in whatever claims that extension, or in nothing.
    const QString desktopFile = plainTextEditorDesktopFile();
    if (!desktopFile.isEmpty()
        && QProcess::startDetached(u"gio"_s, {u"launch"_s, desktopFile, file}))
        return Result::ok();

    QProcess opener;
    opener.setProgram(u"xdg-open"_s);
    opener.setArguments({file});
    if (opener.startDetached())
        return Result::ok();
    return Result::failure(Result::Code::LaunchFailed, opener.errorString());
}
