#pragma once

class QFont;

// How far a font's glyphs reach above and below the baseline, in whole pixels: the box
// around all its glyphs (yMin and yMax of its header) where it gives one, which its
// ascent and descent need not hold. Kaomoji are made of the marks that stand highest
// and lowest in a font (the fullwidth macron of "￣", brackets, box drawing), which reach
// past the ascent that a line of the font's height leaves them.
namespace GlyphReach {

struct Reach {
    int above = 0;
    int below = 0;
};

Reach of(const QFont &font);

// Room to keep between that reach and the edges of what is painted. Qt leaves out a
// glyph whose image touches such an edge instead of cutting it there: a macron at the
// very top of a row, or of a label, was not drawn at all.
inline constexpr int Clearance = 1;

} // namespace GlyphReach
