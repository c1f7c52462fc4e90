#include "UnixSignalWatcher.h"

#include "Posix.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
Posix::Descriptor signalPipe[2];
constexpr int WatchedSignals[] = {SIGTERM, SIGINT, SIGHUP};
}

UnixSignalWatcher::UnixSignalWatcher(QObject *parent)
    : QObject(parent)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    signalPipe[0].reset(ends[0]);
    signalPipe[1].reset(ends[1]);
    m_notifier = new QSocketNotifier(signalPipe[0].get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixSignalWatcher::readPipe);
    struct sigaction action = {};
    action.sa_handler = &UnixSignalWatcher::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : WatchedSignals)
        ::sigaction(number, &action, nullptr);
}

UnixSignalWatcher::~UnixSignalWatcher()
{
    for (int number : WatchedSignals)
        ::signal(number, SIG_DFL);
    for (Posix::Descriptor &fd : signalPipe)
        fd.reset();
}

void UnixSignalWatcher::handle(int signalNumber)
{
    // Only async-signal-safe work here: one byte into the pipe.
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1].get(), &byte, 1);
}

void UnixSignalWatcher::readPipe()
{
    unsigned char byte = 0;
    while (::read(signalPipe[0].get(), &byte, 1) == 1)
        emit received(byte);
}
