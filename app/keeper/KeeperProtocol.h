#pragma once

#include <cstddef>

// What the program and the process that keeps its clipboard after its end say to each
// other. The program starts that process with its standard input on a pipe and writes,
// then closes: the window that owned the CLIPBOARD when it handed over, in decimal, a
// line feed, and the text in UTF-8. The keeper answers with one byte on its standard
// output, a pipe as well, once it serves the text or finds that another program has
// copied since; a keeper that fails closes the pipe without an answer. On Wayland the
// program starts it with one argument, WaylandArgument, and no window on the first line
// (0): the keeper then speaks to the compositor of $WAYLAND_DISPLAY, and answers that
// nothing is left to keep where the compositor offers no way to keep it.
namespace KeeperProtocol {

// The file name in the program folder, and the process name a process list shows.
inline constexpr char ExecutableName[] = "kaopita-clipboard";

inline constexpr char WaylandArgument[] = "--wayland";

inline constexpr char Ready = '1';
// The clipboard has another owner by now: nothing of the program's is left to keep.
inline constexpr char NothingToKeep = '0';

// The program copies one entry of a file it loads whole, and loads none larger than this.
inline constexpr std::size_t TextLimit = std::size_t(64) << 20;
// The program writes everything right after the start; a writer that is slower than this
// is not the program.
inline constexpr int InputDeadlineMs = 5000;

} // namespace KeeperProtocol
