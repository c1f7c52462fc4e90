#pragma once

#include "Twips.h"

#include <QRect>
#include <QSize>

// Where the main window's controls stand, in twips, and what the two genre frame buttons
// that are not genres say. The bench's window of the same glyphs is laid out from here
// too, so that it draws what the program draws where the program draws it.
namespace MainWindowLayout {

inline constexpr QSize ClientArea = Twips::size(4605, 2550);
inline constexpr QRect List = Twips::rect(120, 120, 4455, 360);
inline constexpr QRect HalfWidthBox = Twips::rect(2400, 600, 2055, 180);
inline constexpr QRect GenreFrame = Twips::rect(0, 840, 4575, 1695);
// Below the visible client area.
inline constexpr QRect FocusSink = Twips::rect(480, 3120, 3135, 270);

struct GenreButtonPlace {
    int number;
    int left;
    int top;
    // Null for a genre's button, which shows the catalogue's caption.
    const char16_t *caption = nullptr;
};

inline constexpr int UserDataButton = 9;
inline constexpr int ExitButton = 10;
// The one genre button whose caption is a size smaller.
inline constexpr int SmallCaptionButton = 11;
inline constexpr qreal SmallCaptionPointSize = 8.25;

// By rows, left to right, in twips relative to the frame.
// A line for each row of buttons: clang-format leaves it alone.
// clang-format off
inline constexpr GenreButtonPlace GenreButtons[] = {
    {1, 120, 240},  {2, 840, 240},  {3, 1560, 240},  {4, 2280, 240}, {12, 3000, 240}, {14, 3720, 240},
    {5, 120, 720},  {6, 840, 720},  {11, 1560, 720}, {13, 2280, 720}, {8, 3000, 720}, {7, 3720, 720},
    {15, 120, 1200}, {16, 840, 1200}, {17, 1560, 1200},
    {UserDataButton, 2280, 1200, u"ユーザーデータ"}, {ExitButton, 3720, 1200, u"終了"},
};
// clang-format on

// In pixels, in the frame; the user data button is two wide.
constexpr QRect geometry(const GenreButtonPlace &place)
{
    return Twips::rect(place.left, place.top, place.number == UserDataButton ? 1455 : 735, 375);
}

} // namespace MainWindowLayout
