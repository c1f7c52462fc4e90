#include "WindowPlacement.h"

#include <algorithm>
#include <limits>

namespace {

// The gap between two rectangles along one axis, 0 when they overlap on it. In 64 bits:
// a stored position can be anywhere an int reaches.
qint64 gap(qint64 firstStart, qint64 firstEnd, qint64 secondStart, qint64 secondEnd)
{
    if (firstEnd <= secondStart)
        return secondStart - firstEnd;
    if (secondEnd <= firstStart)
        return firstStart - secondEnd;
    return 0;
}

double squaredDistance(const QRect &a, const QRect &b)
{
    const double dx =
        double(gap(a.x(), qint64(a.x()) + a.width(), b.x(), qint64(b.x()) + b.width()));
    const double dy =
        double(gap(a.y(), qint64(a.y()) + a.height(), b.y(), qint64(b.y()) + b.height()));
    return dx * dx + dy * dy;
}

int placeAlong(int start, int length, int areaStart, int areaLength)
{
    if (length >= areaLength)
        return areaStart;
    return int(std::clamp<qint64>(start, areaStart, qint64(areaStart) + areaLength - length));
}

} // namespace

bool WindowPlacement::isWithinReach(const QRect &frame, const QList<QRect> &screens)
{
    const int needWidth = std::min(MinVisibleWidth, frame.width());
    const int needHeight = std::min(MinVisibleHeight, frame.height());
    return std::any_of(screens.begin(), screens.end(), [&](const QRect &screen) {
        const QRect visible = frame.intersected(screen);
        return !visible.isEmpty() && visible.width() >= needWidth && visible.height() >= needHeight;
    });
}

QPoint WindowPlacement::reachablePosition(const QRect &frame, const QList<QRect> &screens)
{
    if (screens.isEmpty() || isWithinReach(frame, screens))
        return frame.topLeft();
    // The first of equally near screens: the primary one comes first.
    const QRect *nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const QRect &screen : screens) {
        const double distance = squaredDistance(frame, screen);
        if (distance < nearestDistance) {
            nearest = &screen;
            nearestDistance = distance;
        }
    }
    return QPoint(placeAlong(frame.x(), frame.width(), nearest->x(), nearest->width()),
                  placeAlong(frame.y(), frame.height(), nearest->y(), nearest->height()));
}
