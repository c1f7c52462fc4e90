#pragma once

#include <QFont>

// The font of every window of the program: the proportional Gothic at 9 points, as forms
// have on the desktop this program comes from. Its kana and kanji need no fallback font,
// so a caption costs one font, matched once, instead of the desktop's Latin font plus a
// fontconfig search for a second font that has the glyphs it lacks.
namespace WindowFont {

inline constexpr int PointSize = 9;

// The proportional Gothic at the given size, narrowed to the face this system has.
QFont proportionalGothic(qreal pointSize);
inline QFont font()
{
    return proportionalGothic(PointSize);
}
// Makes it the application font, so that Qt's own dialogs and message boxes use it too.
void applyToApplication();

} // namespace WindowFont
