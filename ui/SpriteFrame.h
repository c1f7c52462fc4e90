#pragma once

#include <QFrame>
#include <QPointer>

class QMouseEvent;
class QPaintEvent;
class QRegion;
class Sprite;

// A frame that draws the Sprites it owns over its background (always filled, in the
// palette's colour for its background role), clipped to its contents rectangle, and
// tells clicks on them from clicks on itself.
class SpriteFrame : public QFrame
{
    Q_OBJECT

public:
    explicit SpriteFrame(QWidget *parent = nullptr);

    // A widget above the frame that paints every pixel of its rectangle: a sprite's
    // move leaves that area alone, so the widget is not painted again for it.
    void setCoveredBy(QWidget *cover);

    // The topmost visible sprite at a point in the frame's coordinates, or none.
    Sprite *spriteAt(const QPoint &point) const;

    // For Sprite: the pixels a sprite's change touches, in the frame's coordinates.
    void updateSpriteArea(const QRegion &area);

    // Moves the sprites by the same offset, as their own moves one after another would
    // show them. Where nothing else lies over the area they leave and enter (no other
    // sprite, no cover), its pixels are moved on the screen as they are and only what
    // enters or leaves that area is drawn again: a scroll that the X server copies, where
    // drawing the sprites anew would send all their pixels again and wait for the server
    // to release the shared image first.
    void moveTogether(const QList<Sprite *> &moving, const QPoint &offset);

signals:
    // A left-button press and release on the frame where no sprite lies.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QList<Sprite *> sprites() const;
    // The cover's rectangle in the frame's coordinates; empty while it is not shown.
    QRect coveredRect() const;
    // What a click at the point lands on: a sprite, the frame itself, or nothing.
    QObject *targetAt(const QPoint &point);

    QPointer<QWidget> m_cover;
    // Where a left-button press landed, so that only a press and a release on the
    // same target make a click.
    QPointer<QObject> m_pressedOn;
};
