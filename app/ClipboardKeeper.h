#pragma once

#include "Result.h"

#include <QString>

// On X11, and on Wayland compositors such as sway, what was copied lives in the program
// that copied it. Where no clipboard manager takes the text over at the program's end, a
// small process of the program's own, "kaopita-clipboard" beside the executable, keeps
// serving it on the display this process used: no window, no one-copy lock, no terminal
// or pipe of the caller, until another program takes the clipboard or the display goes
// away. A Wayland compositor without a data-control protocol (weston, GNOME's) keeps the
// copy itself or not at all; the keeper then says at once that it has nothing to keep.
namespace ClipboardKeeper {

// At the program's end: whether the text this process has on the clipboard would be
// lost with it.
bool isNeeded();
// Starts the keeper in keeperFolder for that text and waits until it serves it,
// answering requests for the clipboard meanwhile.
Result handOver(const QString &keeperFolder);

} // namespace ClipboardKeeper
