#pragma once

#include "Posix.h"
#include "StartRequest.h"

#include <QString>

// A second start's end of the channel to the running copy: the socket the running copy
// listens on in the socket folder, which only its owner can reach. The request goes only
// to a process of this user.
namespace RunningCopyCaller {

// Hands the request over and waits, at most timeoutMs, for the running copy's answer.
// False when nobody answered (the second start ends all the same).
bool send(const StartRequest &request, const QString &socketFolder, int timeoutMs);

// A connected socket to the one at the socket's place in the folder; not open when none
// could be had. The path goes through the folder's descriptor, so a deep folder still
// fits a socket address. A link at the name is followed only when it is this user's own
// (or the folder owner's, Posix::ownedHere), and the name must still be what it was once
// connected.
Posix::Descriptor connectTo(const QString &socketFolder);
// Whether a running copy listens on the socket in the folder, whoever it runs as: a
// socket nobody listens on any more is a killed copy's, and a start that finds one that
// is listened on is a second start, whatever the lock file says.
bool someoneListens(const QString &socketFolder);

} // namespace RunningCopyCaller
