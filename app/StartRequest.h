#pragma once

#include <QByteArray>

#include <optional>
#include <string_view>

// What a second start hands the running copy, so that the running copy's window can come
// to the front as the new start would have: the desktop's launch feedback id on X11 (with
// the time of the click that started it) and the activation token on Wayland. It goes as
// lines of "KEY=value" ended by an empty line; the running copy answers a whole one with
// Answer.
class StartRequest
{
public:
    QByteArray startupId;       // DESKTOP_STARTUP_ID
    QByteArray activationToken; // XDG_ACTIVATION_TOKEN

    // What this process was started with. Read before Qt starts: its X11 plugin takes the
    // startup id out of the environment.
    static StartRequest fromEnvironment();

    QByteArray encode() const;
    // Empty when the bytes are not a whole request.
    static std::optional<StartRequest> decode(const QByteArray &bytes);

    // The longest request either side takes.
    static constexpr int MaxBytes = 4096;
    // The running copy's answer to a whole request, which the second start waits for.
    static constexpr std::string_view Answer = "ok\n";
};
