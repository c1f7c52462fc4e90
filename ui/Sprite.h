#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QRect>

class SpriteFrame;

// A picture that moves over a SpriteFrame without a window of its own: the frame
// draws it and finds it under the mouse. The About box moves its credits a hundred
// times a second under the OK button. A child widget's move repaints its old and new
// rectangles and every widget lying above them, so the button would be painted again
// on most ticks, and the credits would draw over the frame's border; moving a sprite
// updates only the pixels it leaves and enters, inside the border and less the button.
//
// Geometry is in the frame's coordinates, as a child widget's would be; the sprite
// shows only within the frame's contents rectangle. Sprites created later lie above
// those created earlier.
class Sprite : public QObject
{
    Q_OBJECT

public:
    explicit Sprite(SpriteFrame *frame);

    QRect geometry() const { return m_geometry; }
    int x() const { return m_geometry.x(); }
    int y() const { return m_geometry.y(); }
    int width() const { return m_geometry.width(); }
    int height() const { return m_geometry.height(); }
    QSize size() const { return m_geometry.size(); }
    void setGeometry(const QRect &geometry);
    void move(int x, int y);
    void resize(const QSize &size);
    void resize(int width, int height) { resize(QSize(width, height)); }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    // Fills the sprite's rectangle under the picture.
    QColor background() const { return m_background; }
    void setBackground(const QColor &colour);

    // What text drawn into the picture is to look like; the sprite itself draws none.
    QColor foreground() const { return m_foreground; }
    void setForeground(const QColor &colour) { m_foreground = colour; }
    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }

    // Drawn at the sprite's top-left corner, in the picture's device-independent size.
    QPixmap pixmap() const { return m_pixmap; }
    void setPixmap(const QPixmap &pixmap);

signals:
    // A left-button press and release on the sprite where it is the topmost.
    void clicked();

private:
    // SpriteFrame::moveTogether moves the pixels itself.
    friend class SpriteFrame;
    void repaintArea(const QRect &before);

    SpriteFrame *m_frame;
    QRect m_geometry;
    bool m_visible = true;
    QColor m_background = Qt::transparent;
    QColor m_foreground;
    QFont m_font;
    QPixmap m_pixmap;
};
