#include "SpriteFrame.h"

#include "Sprite.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>

namespace {

// The sprite's picture fills its whole rectangle with opaque pixels.
bool covers(const Sprite &sprite)
{
    const QPixmap &pixmap = sprite.pixmap();
    return !pixmap.isNull() && !pixmap.hasAlphaChannel()
        && pixmap.deviceIndependentSize().toSize() == sprite.size();
}

bool isOpaque(const Sprite &sprite)
{
    return covers(sprite) || sprite.background().alpha() == 255;
}

} // namespace

SpriteFrame::SpriteFrame(QWidget *parent)
    : QFrame(parent)
{
    // paintEvent fills the background itself, around the opaque sprites.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SpriteFrame::setCoveredBy(QWidget *cover)
{
    m_cover = cover;
}

QList<Sprite *> SpriteFrame::sprites() const
{
    // Children keep the order they were created in, which is the order of drawing.
    return findChildren<Sprite *>(Qt::FindDirectChildrenOnly);
}

Sprite *SpriteFrame::spriteAt(const QPoint &point) const
{
    if (!contentsRect().contains(point))
        return nullptr;
    const QList<Sprite *> all = sprites();
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if ((*it)->isVisible() && (*it)->geometry().contains(point))
            return *it;
    return nullptr;
}

QRect SpriteFrame::coveredRect() const
{
    if (!m_cover || !m_cover->isVisible() || !m_cover->parentWidget())
        return {};
    return {mapFrom(m_cover->parentWidget(), m_cover->pos()), m_cover->size()};
}

void SpriteFrame::updateSpriteArea(const QRegion &area)
{
    const QRegion dirty = (area & contentsRect()) - coveredRect();
    if (!dirty.isEmpty())
        update(dirty);
}

void SpriteFrame::moveTogether(const QList<Sprite *> &moving, const QPoint &offset)
{
    if (offset.isNull())
        return;
    const QRect inner = contentsRect();
    QRegion area;
    for (const Sprite *sprite : moving)
        if (sprite->isVisible())
            area += sprite->geometry() | sprite->geometry().translated(offset);
    area &= inner;

    // A sprite that stays where it is would be carried along with the others' pixels.
    bool shared = false;
    for (const Sprite *sprite : sprites())
        if (sprite->isVisible() && !moving.contains(sprite) && area.intersects(sprite->geometry()))
            shared = true;
    if (shared || !isVisible()) {
        for (Sprite *sprite : moving)
            sprite->move(sprite->x() + offset.x(), sprite->y() + offset.y());
        return;
    }

    for (Sprite *sprite : moving)
        sprite->m_geometry.translate(offset);
    area -= coveredRect();
    // Each band's pixels move within it; what comes in over its edges is drawn, as is
    // the band's part that the sprites leave uncovered.
    for (const QRect &band : area)
        scroll(offset.x(), offset.y(), band);
}

void SpriteFrame::paintEvent(QPaintEvent *event)
{
    const QRect inner = contentsRect();
    const QList<Sprite *> all = sprites();
    QPainter painter(this);

    // The background is filled here rather than by Qt, so that it can leave out what an
    // opaque sprite covers anyway: most updates are a sprite's move, and the credits
    // fill nearly all of what they touch.
    QRegion background = event->region();
    for (const Sprite *sprite : all)
        if (sprite->isVisible() && isOpaque(*sprite))
            background -= sprite->geometry() & inner;
    for (const QRect &band : background)
        painter.fillRect(band, palette().brush(backgroundRole()));

    // Only updates that reach the border draw it; a sprite's never does.
    if (!inner.contains(event->region().boundingRect()))
        drawFrame(&painter);

    painter.setClipRegion(event->region() & inner);
    for (const Sprite *sprite : all) {
        if (!sprite->isVisible() || !event->region().intersects(sprite->geometry()))
            continue;
        if (sprite->background().alpha() != 0 && !covers(*sprite))
            painter.fillRect(sprite->geometry(), sprite->background());
        if (!sprite->pixmap().isNull())
            painter.drawPixmap(sprite->geometry().topLeft(), sprite->pixmap());
    }
}

QObject *SpriteFrame::targetAt(const QPoint &point)
{
    if (Sprite *sprite = spriteAt(point))
        return sprite;
    return rect().contains(point) ? this : nullptr;
}

void SpriteFrame::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedOn = targetAt(event->position().toPoint());
    event->accept();
}

void SpriteFrame::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click makes no click of its own.
    if (event->button() == Qt::LeftButton)
        m_pressedOn = nullptr;
    event->accept();
}

void SpriteFrame::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    QObject *pressedOn = m_pressedOn;
    m_pressedOn = nullptr;
    if (!pressedOn || pressedOn != targetAt(event->position().toPoint()))
        return;
    if (auto *sprite = qobject_cast<Sprite *>(pressedOn))
        emit sprite->clicked();
    else
        emit clicked();
}
