#pragma once

#include "GlyphReach.h"

#include <QFont>
#include <QItemDelegate>

// Draws the rows of the emoticon list's popup, each tall enough for every glyph of the
// list's font (GlyphReach) rather than for its ascent and descent alone, which cut the
// tops of kaomoji or left their highest marks out.
class EmoticonRowDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    using QItemDelegate::QItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void drawDisplay(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect,
                     const QString &text) const override;

private:
    // Measured once a font: every row asks.
    GlyphReach::Reach reach(const QFont &font) const;

    mutable QFont m_measuredFont;
    mutable GlyphReach::Reach m_reach;
    mutable bool m_measured = false;
};
