#pragma once

#include <QFont>

// The fonts of the program's windows: the proportional Gothic at 9 points, as forms have
// on the desktop this program comes from, and the list's monospaced Gothic. Their kana
// and kanji need no fallback font, so a caption costs one font, matched once, instead of
// the desktop's Latin font plus a fontconfig search for a second font that has the
// glyphs it lacks. Both are narrowed to the face this system has the first time either
// is asked for, together (InstalledFont).
namespace WindowFont {

inline constexpr int PointSize = 9;

// The proportional Gothic at the given size.
QFont proportionalGothic(qreal pointSize);
inline QFont font()
{
    return proportionalGothic(PointSize);
}
// The monospaced Gothic of the emoticon list, at the given size.
QFont monospaceGothic(int pointSize);
// Makes the window font the application font, so that Qt's own dialogs and message
// boxes use it too.
void applyToApplication();

} // namespace WindowFont
