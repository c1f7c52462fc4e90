#include "Form1.h"
#include "ProgramPaths.h"
#include "SingleInstance.h"
#include "UnixSignalWatcher.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    // A second copy for the same program folder leaves at once, touching nothing.
    const QString folder = ProgramPaths::executableFolder();
    SingleInstance instance(folder);
    if (!instance.tryAcquire())
        return 0;

    Form1 window{ProgramPaths(folder)};
    UnixSignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &UnixSignalWatcher::received, &window,
                     [&window] { window.closeUnattended(); });
    // The end of the desktop session closes the window like a signal does.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window] { window.closeUnattended(); }, Qt::DirectConnection);

    window.Form_Load();
    window.show();
    // Returning from main (never exit()) lets Qt hand the clipboard to a clipboard manager.
    return app.exec();
}
