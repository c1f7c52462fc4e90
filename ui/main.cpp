#include "MainWindow.h"
#include "ProgramPaths.h"
#include "SingleInstance.h"
#include "UnixSignalWatcher.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Watched from the start: a signal that comes while the window is still being built
    // waits in the watcher until the event loop runs, instead of ending the program
    // half-started.
    UnixSignalWatcher signalWatcher;

    // A second copy for the same program folder leaves at once, touching nothing.
    const QString folder = ProgramPaths::executableFolder();
    SingleInstance instance(folder);
    if (!instance.tryAcquire())
        return 0;

    QGuiApplication::setDesktopFileName(u"org.example.Kaopita"_s);

    MainWindow window{ProgramPaths(folder)};
    // A signal or the end of the desktop session closes the window the regular way,
    // which writes the settings. A dialog open at the time runs an event loop of its
    // own that would keep the program alive, so every loop is left as well.
    auto closeForGood = [&window] {
        window.closeUnattended();
        QCoreApplication::exit(0);
    };
    QObject::connect(&signalWatcher, &UnixSignalWatcher::received, &window, closeForGood);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, closeForGood,
                     Qt::DirectConnection);

    window.load();
    window.show();
    // Returning from main (never exit()) lets Qt hand the clipboard to a clipboard manager.
    return app.exec();
}
