#include "EmoticonRowDelegate.h"

#include <QFontMetrics>

#include <algorithm>

GlyphReach::Reach EmoticonRowDelegate::reach(const QFont &font) const
{
    if (!m_measured || font != m_measuredFont) {
        m_reach = GlyphReach::of(font);
        m_measuredFont = font;
        m_measured = true;
    }
    return m_reach;
}

QSize EmoticonRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QSize size = QItemDelegate::sizeHint(option, index);
    const GlyphReach::Reach glyphs = reach(option.font);
    size.setHeight(std::max(size.height(),
                            glyphs.above + glyphs.below + 2 * GlyphReach::Clearance));
    return size;
}

void EmoticonRowDelegate::drawDisplay(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QRect &rect, const QString &text) const
{
    // The line goes where its baseline leaves every glyph inside the row: the room the
    // glyphs need, centred in the row, rather than the line's own height.
    const GlyphReach::Reach glyphs = reach(option.font);
    const QFontMetrics metrics(option.font);
    const int top = option.rect.top() + (option.rect.height() - glyphs.above - glyphs.below) / 2;
    const int baseline = top + glyphs.above;
    const QRect line(rect.left(), baseline - metrics.ascent(), rect.width(), metrics.height());
    QItemDelegate::drawDisplay(painter, option, line, text);
}
