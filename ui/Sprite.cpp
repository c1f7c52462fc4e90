/*
 * Keeps a sprite's rectangle, visibility and picture, and tells the owning frame which area to
 * repaint when one of them changes; the frame does the drawing.
 */
#include "Sprite.h"

#include "SpriteFrame.h"

#include <QRegion>

Sprite::Sprite(SpriteFrame *frame)
    : QObject(frame)
    , m_frame(frame)
    , m_font(frame->font())
{
}

void Sprite::setGeometry(const QRect &geometry)
{
    if (geometry == m_geometry)
        return;
    const QRect before = m_geometry;
    m_geometry = geometry;
    // The old rectangle goes along, or the picture would stay behind where the sprite was.
    repaintArea(before);
}

void Sprite::move(int x, int y)
{
    setGeometry(QRect(QPoint(x, y), m_geometry.size()));
}

void Sprite::resize(const QSize &size)
{
    setGeometry(QRect(m_geometry.topLeft(), size));
}

void Sprite::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    // Needed on hiding too, so that what lay beneath is drawn again.
    m_frame->updateSpriteArea(m_geometry);
}

void Sprite::setBackground(const QColor &colour)
{
    m_background = colour;
    if (m_visible)
        m_frame->updateSpriteArea(m_geometry);
}

void Sprite::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    if (m_visible)
        m_frame->updateSpriteArea(m_geometry);
}

void Sprite::repaintArea(const QRect &before)
{
    if (m_visible)
        m_frame->updateSpriteArea(QRegion(before) + m_geometry);
}
