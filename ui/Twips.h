#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Layout is given in twips (1/1440 inch); at 96 device-independent pixels per inch a
// pixel is 15 twips, and Qt's high-DPI scaling takes it from there.
namespace Twips {
inline constexpr int PerPixel = 15;

// To the nearest pixel. A whole number of twips is never halfway between two pixels,
// since a pixel is an odd number of twips; sizes in whole pixels come out exactly.
constexpr int toPixels(int twips)
{
    return (twips < 0 ? twips - PerPixel / 2 : twips + PerPixel / 2) / PerPixel;
}
// The same for a stored position, which may hold fractions; halves round away from zero.
constexpr int toPixels(float twips)
{
    return qRound(twips / PerPixel);
}
constexpr int fromPixels(int pixels)
{
    return pixels * PerPixel;
}

constexpr QRect rect(int left, int top, int width, int height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}
constexpr QRect rect(const QRect &twips)
{
    return rect(twips.x(), twips.y(), twips.width(), twips.height());
}
constexpr QSize size(int width, int height)
{
    return QSize(toPixels(width), toPixels(height));
}
}
