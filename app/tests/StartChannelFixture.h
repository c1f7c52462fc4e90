#pragma once

#include "RunningCopyCaller.h"
#include "StartRequest.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <chrono>
#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Sends from another thread while this one runs the event loop, as a second start does
// from its own process while the running copy's window serves its events.
inline bool sendWhileServing(const StartRequest &request, const QString &folder,
                             int timeoutMs = 2000)
{
    std::future<bool> sent = std::async(std::launch::async, [&] {
        return RunningCopyCaller::send(request, folder, timeoutMs);
    });
    while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return sent.get();
}

// A socket at the path that nobody listens on any more, as a killed copy leaves it.
inline bool leaveDeadSocket(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}
