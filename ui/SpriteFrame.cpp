#include "SpriteFrame.h"

#include "Sprite.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>

SpriteFrame::SpriteFrame(QWidget *parent)
    : QFrame(parent)
{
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

void SpriteFrame::updateSpriteArea(const QRegion &area)
{
    QRegion dirty = area & contentsRect();
    if (m_cover && m_cover->isVisible() && m_cover->parentWidget()) {
        const QRect covered(mapFrom(m_cover->parentWidget(), m_cover->pos()), m_cover->size());
        dirty -= covered;
    }
    if (!dirty.isEmpty())
        update(dirty);
}

void SpriteFrame::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);

    QPainter painter(this);
    painter.setClipRegion(event->region() & contentsRect());
    for (const Sprite *sprite : sprites()) {
        if (!sprite->isVisible() || !event->region().intersects(sprite->geometry()))
            continue;
        if (sprite->background().alpha() != 0
            && (sprite->pixmap().isNull() || sprite->pixmap().hasAlphaChannel()
                || sprite->pixmap().deviceIndependentSize().toSize() != sprite->size()))
            painter.fillRect(sprite->geometry(), sprite->background());
        if (!sprite->pixmap().isNull())
            painter.drawPixmap(sprite->geometry().topLeft(), sprite->pixmap());
    }
}

QObject *SpriteFrame::targetAt(const QPoint &point) const
{
    if (Sprite *sprite = spriteAt(point))
        return sprite;
    return rect().contains(point) ? const_cast<SpriteFrame *>(this) : nullptr;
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
