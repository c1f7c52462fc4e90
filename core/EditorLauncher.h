#pragma once

#include "Result.h"

#include <QObject>
#include <QString>

#include <functional>

// Opens a file in the desktop's text editor, without a shell and without waiting on the
// caller's thread: the answer comes to `done` once the opener has said whether the editor
// runs (its exit status), or not at all when the launcher is gone first. The editor runs
// in a session of its own, its output nowhere near this program's terminal, and outlives
// the program. Tests replace it through the main window's seam.
class EditorLauncher : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const Result &opened)>;

    explicit EditorLauncher(QObject *parent = nullptr);
    ~EditorLauncher() override;
    virtual void openAsText(const QString &path, Done done);

private:
    void launch(const QString &desktopFile, const QString &file, const Done &done);
    void runOpener(const QString &program, const QStringList &arguments, const Done &done);
};
