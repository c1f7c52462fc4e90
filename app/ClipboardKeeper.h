#pragma once

#include "Result.h"

#include <QString>

// On X11 what was copied lives in the program that copied it. Where no clipboard manager
// takes the text over at the program's end, a process of the program's own keeps serving
// it: no window, no one-copy lock, no terminal or pipe of the caller, until another
// program takes the clipboard or the display goes away.
class ClipboardKeeper
{
public:
    // Whether this process was started to keep the clipboard; asked before anything else.
    static bool isKeeperProcess();
    // The whole run of such a process.
    static int serve(int &argc, char **argv);

    // At the program's end: whether the text this process has on the clipboard would be
    // lost with it.
    static bool isNeeded();
    // Starts a keeper for that text and waits until it serves it, answering requests for
    // the clipboard meanwhile.
    static Result handOver(const QString &executable);
};
