#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where a window opens whose position was stored in another session: one that would be
// out of reach on every screen of this one (a monitor that is gone, another scale) is
// brought onto the nearest screen; one that is within reach stays put, even parked
// partly off an edge.
namespace WindowPlacement {

// Within reach: at least this much of the window, in device-independent pixels,
// lies on the available area of one screen (the whole window's side where it is
// smaller). That is enough to grab the window and drag it back, and more than the
// few pixels a window manager keeps on the screen of a window placed off it.
inline constexpr int MinVisibleWidth = 100;
inline constexpr int MinVisibleHeight = 50;

// frame: the window's outer frame at its stored position; screens: the available
// geometries of this session's screens, the primary one first.
bool isWithinReach(const QRect &frame, const QList<QRect> &screens);
// The position to open the window at: the stored one when it is within reach,
// otherwise the least move that puts the window wholly on the nearest screen (its
// top-left corner on the screen's when it is larger than the screen). Without
// screens, the stored one.
QPoint reachablePosition(const QRect &frame, const QList<QRect> &screens);

} // namespace WindowPlacement
