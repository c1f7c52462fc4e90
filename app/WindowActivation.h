#pragma once

#include "StartRequest.h"

class QWidget;

// Brings the running copy's window to the front for a new start: restored when minimised,
// raised and activated with what the new start was given, so that the desktop lets it
// through as it would the new start's own window. On X11 the startup id carries the time of
// the click that started it, which the window manager's focus-stealing prevention weighs,
// and the launch feedback it started is ended; on Wayland the activation token goes with
// the request, which Qt takes from XDG_ACTIVATION_TOKEN.
namespace WindowActivation {

void bringForward(QWidget *window, const StartRequest &request);

// The time stamp of a startup id ("..._TIME<number>"); 0 when it has none.
quint32 startupTime(const QByteArray &startupId);

} // namespace WindowActivation
