#include "DataControlServer.h"
#include "HandedOverText.h"
#include "KeeperProtocol.h"
#include "SelectionServer.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The answer goes only to the pipe the program waits on; then nobody reads this
// process's output any more, and it lets go of that pipe. Without an answer the program
// reads the pipe's end and reports that nothing was kept.
void report(char answer)
{
    struct stat status {};
    if (answer && ::fstat(STDOUT_FILENO, &status) == 0 && S_ISFIFO(status.st_mode)) {
        [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, &answer, 1);
    }
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
}

// The same on Wayland, where the compositor keeps a copy only through its data-control
// protocol; one that offers none keeps the copy itself or not at all.
int keepOnWayland(const HandedOverText &handedOver)
{
    DataControlServer server(handedOver.text(), handedOver.size());
    switch (server.take()) {
    case DataControlServer::Taken::Serving:
        report(KeeperProtocol::Ready);
        server.serve();
        return 0;
    case DataControlServer::Taken::OwnedByAnother:
    case DataControlServer::Taken::NoDataControl:
        report(KeeperProtocol::NothingToKeep);
        return 0;
    case DataControlServer::Taken::Failed:
        break;
    }
    std::fprintf(stderr, "%s: %s\n", KeeperProtocol::ExecutableName, server.failure());
    report(0);
    return 1;
}

} // namespace

// Keeps what the program copied on the clipboard after the program has ended: started
// by the program only, with the text on a pipe; serves it until another client takes the
// clipboard or the display goes away.
int main(int argc, char **argv)
{
    HandedOverText handedOver;
    const HandedOverText::Outcome outcome =
        handedOver.read(STDIN_FILENO, KeeperProtocol::InputDeadlineMs);
    if (outcome != HandedOverText::Outcome::Read) {
        std::fprintf(stderr, "%s: %s\n", KeeperProtocol::ExecutableName,
                     HandedOverText::describe(outcome));
        report(0);
        return 2;
    }
    // Holds no folder: the program's may be moved or unmounted while this one serves.
    [[maybe_unused]] const int changed = ::chdir("/");
    if (argc == 2 && std::strcmp(argv[1], KeeperProtocol::WaylandArgument) == 0)
        return keepOnWayland(handedOver);

    SelectionServer server(handedOver.text(), handedOver.size());
    switch (server.take(handedOver.owner())) {
    case SelectionServer::Taken::Serving:
        report(KeeperProtocol::Ready);
        server.serve();
        return 0;
    case SelectionServer::Taken::OwnedByAnother:
        // Another program copied meanwhile: its text is the one on the clipboard.
        report(KeeperProtocol::NothingToKeep);
        return 0;
    case SelectionServer::Taken::Failed:
        break;
    }
    std::fprintf(stderr, "%s: the X display could not be used\n", KeeperProtocol::ExecutableName);
    report(0);
    return 1;
}
