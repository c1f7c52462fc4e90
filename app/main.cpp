#include "ClipboardKeeper.h"
#include "CommandLine.h"
#include "DisplayServer.h"
#include "FailureText.h"
#include "InstalledLayout.h"
#include "MainWindow.h"
#include "ProgramFolders.h"
#include "QtTranslation.h"
#include "RunningCopyCaller.h"
#include "RunningCopyListener.h"
#include "SettingsOnExit.h"
#include "SingleInstance.h"
#include "StartNotice.h"
#include "StartRequest.h"
#include "UnixSignalWatcher.h"
#include "WindowActivation.h"
#include "WindowFont.h"

#include <QApplication>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // Read before Qt starts, which needs a display for anything at all.
    const CommandLine line = CommandLine::parse(argc, argv);
    switch (line.action()) {
    case CommandLine::Action::Help:
        std::fputs(CommandLine::usage().constData(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case CommandLine::Action::Version:
        std::fputs(CommandLine::versionText().constData(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case CommandLine::Action::Refuse:
        std::fprintf(stderr, "kaopita: unknown option or argument: %s\n",
                     line.refused().constData());
        std::fputs(CommandLine::usage().constData(), stderr);
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    // Qt would end with a paragraph about platform plugins.
    if (!line.displayGiven()) {
        std::fputs("kaopita: no display: set DISPLAY or WAYLAND_DISPLAY\n", stderr);
        return 1;
    }

    // Taken before Qt starts, whose X11 plugin takes the startup id out of the environment.
    const StartRequest started = StartRequest::fromEnvironment();

    QApplication app(argc, argv);
    // Watched from the start: a signal that comes while the window is still being built
    // waits in the watcher until the event loop runs, instead of ending the program
    // half-started.
    UnixSignalWatcher signalWatcher;

    const ProgramFolders paths =
        ProgramFolders::forInstall(InstalledLayout::current(), ProgramFolders::executableFolder(),
                                   QProcessEnvironment::systemEnvironment());
    // A folder that cannot be made shows again in the lock's and the first save's failure.
    if (const Result made = paths.makeFolders(); !made)
        std::fprintf(stderr, "kaopita: %s: %s\n", qUtf8Printable(made.path()),
                     qUtf8Printable(FailureText::reason(made)));

    // One copy per program folder: a second one leaves at once, touching nothing. When
    // no lock can be had at all, the program runs rather than end unseen.
    SingleInstance instance(paths.lockFile());
    const SingleInstance::Claim claim = instance.claim();
    // A copy whose lock file was removed or replaced under it still listens on its socket.
    if (claim == SingleInstance::Claim::HeldByAnother
        || RunningCopyCaller::someoneListens(paths.keptSocketFolder())) {
        // Still silent: the running copy comes to the front, or nothing happens at all.
        constexpr int AnswerMilliseconds = 2000;
        [[maybe_unused]] const bool answered =
            RunningCopyCaller::send(started, paths.keptSocketFolder(), AnswerMilliseconds);
        return 0;
    }
    if (claim == SingleInstance::Claim::Unavailable)
        std::fprintf(stderr, "kaopita: %s: %s\n", qUtf8Printable(paths.lockFilePath()),
                     qUtf8Printable(FailureText::reason(instance.failure())));

    QGuiApplication::setDesktopFileName(u"org.example.Kaopita"_s);
    QtTranslation::install();
    WindowFont::applyToApplication();

    MainWindow window{paths};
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
    if (!paths.unwritableProgramFolder().isEmpty()) {
        // Said once, on standard error too, for a start from a terminal. The box runs no
        // loop of its own, so signals and new starts are served while it is up.
        const QString notice = StartNotice::unwritableProgramFolder(paths);
        std::fprintf(stderr, "kaopita: %s\n", qUtf8Printable(notice));
        StartNotice::show(&window, notice);
    }
    // A new start brings this window to the front. Only the lock's holder listens, and it
    // replaces a socket only when nobody listens on it any more.
    RunningCopyListener listener;
    QObject::connect(&listener, &RunningCopyListener::startRequested, &window,
                     [&window](const StartRequest &request) {
        WindowActivation::bringForward(&window, request);
    });
    if (claim == SingleInstance::Claim::Ours && !listener.listen(paths.keptSocketFolder()))
        std::fprintf(stderr, "kaopita: %s\n", qUtf8Printable(listener.reason()));
    // Nobody is left to read a message box then: a failure goes to standard error.
    SettingsOnExit settingsOnExit([&window] { window.saveSettingsUnattended(); });
    // Returning from main (never exit()) lets Qt hand the clipboard to a clipboard manager.
    const int status = app.exec();
    settingsOnExit.disarm();
    listener.close();

    // Where no manager takes what was copied, it is served on after the window has
    // closed and the settings are written; nothing is written after this.
    if (ClipboardKeeper::isNeeded()) {
        const Result kept = ClipboardKeeper::handOver(paths.keeperFolder());
        if (!kept)
            std::fprintf(stderr, "kaopita: クリップボードの内容を終了後に残せませんでした: %s\n",
                         qUtf8Printable(kept.reason()));
    }
    instance.release();
    // On Wayland the toolkit's teardown has nothing left to do that the compositor does not
    // do itself when the connection closes, and Qt 6.4's can hang for ever: of the two
    // threads that read the display, the first may quit with a read the main thread had
    // just prepared and nobody cancels, and the second then waits in its own read for that
    // one while the main thread waits for it to end.
    if (DisplayServer::isWayland()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
