#pragma once

#include "Posix.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What a second start hands the running copy, so that the running copy's window can come
// to the front as the new start would have: the desktop's launch feedback id on X11 (with
// the time of the click that started it) and the activation token on Wayland. Sent over a
// socket in the program folder that only its owner can reach, each side checking that the
// other runs as the same user.
class StartRequest
{
public:
    QByteArray startupId;       // DESKTOP_STARTUP_ID
    QByteArray activationToken; // XDG_ACTIVATION_TOKEN

    // What this process was started with. Read before Qt starts: its X11 plugin takes the
    // startup id out of the environment.
    static StartRequest fromEnvironment();

    // The second copy's side: hands the request over and waits, at most timeoutMs, for the
    // running copy's answer. False when nobody answered (the second copy ends all the same).
    bool send(const QString &programFolder, int timeoutMs) const;

    QByteArray encode() const;
    // Empty when the bytes are not a whole request.
    static std::optional<StartRequest> decode(const QByteArray &bytes);

    // A connected socket to the one at the socket's place in the folder; not open when
    // none could be had. The path goes through the folder's descriptor, so a deep folder
    // still fits a socket address. A link at the name is followed only when it is this
    // user's own (or the folder owner's, Posix::ownedHere), and the name must still be
    // what it was once connected.
    static Posix::Descriptor connectTo(const QString &programFolder);
    // Whether a running copy listens on the socket in the folder, whoever it runs as: a
    // socket nobody listens on any more is a killed copy's, and a start that finds one
    // that is listened on is a second start, whatever the lock file says.
    static bool someoneListens(const QString &programFolder);
    // Whether the process at the other end of the socket runs as this user.
    static bool peerIsThisUser(int fd);
    // The longest request either side takes.
    static constexpr int MaxBytes = 4096;
};
