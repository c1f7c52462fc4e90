#include "GenreButtonStyle.h"

#include "Colours.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QStyleOption>

namespace {

constexpr QColor FocusLine(0x00, 0x00, 0x00);

// A sunken border: the top and left edges dark, the bottom and right ones lighter,
// meeting on the diagonal at the corners. Later edges cover earlier ones there.
void drawSunkenBorder(QPainter *painter, const QRectF &r, qreal w)
{
    const QColor light = Colours::ButtonSunken.lighter();
    const qreal left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    painter->setPen(Qt::NoPen);
    painter->setBrush(light);
    painter->drawConvexPolygon(QPolygonF{
        {left + w, bottom - w}, {left, bottom}, {right, bottom}, {right - w, bottom - w}});
    painter->drawConvexPolygon(QPolygonF{
        {right - w, top + w}, {right - w, bottom - w}, {right, bottom}, {right, top}});
    painter->setBrush(Colours::ButtonSunken);
    painter->drawConvexPolygon(QPolygonF{
        {left, top}, {left, bottom}, {left + w, bottom - w}, {left + w, top + w}});
    painter->drawConvexPolygon(QPolygonF{
        {left, top}, {left + w, top + w}, {right - w, top + w}, {right, top}});
}

} // namespace

GenreButtonStyle::GenreButtonStyle(QStyle *base)
    : SharedProxyStyle(base)
{
}

int GenreButtonStyle::borderWidth(const QStyleOption *option) const
{
    return option->state & QStyle::State_On ? ThickBorderWidth : BorderWidth;
}

void GenreButtonStyle::drawBevel(const QStyleOption *option, QPainter *painter) const
{
    const QRectF r(option->rect);
    painter->save();
    painter->fillRect(option->rect, Colours::ButtonFace);
    painter->setRenderHint(QPainter::Antialiasing);
    if (option->state & State_On) {
        drawSunkenBorder(painter, r, ThickBorderWidth);
    } else {
        const qreal w = BorderWidth;
        painter->setPen(Qt::NoPen);
        painter->setBrush(Colours::ButtonBorder);
        painter->drawRect(QRectF(r.left(), r.bottom() - w, r.width(), w));
        painter->drawRect(QRectF(r.right() - w, r.top(), w, r.height()));
        painter->drawRect(QRectF(r.left(), r.top(), w, r.height()));
        painter->drawRect(QRectF(r.left(), r.top(), r.width(), w));
    }
    painter->restore();
}

void GenreButtonStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                     QPainter *painter, const QWidget *widget) const
{
    if (element == PE_FrameFocusRect) {
        // A dotted line along the inside of the border, each side drawn from its start.
        const QRectF r(option->rect);
        const qreal last = -1;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(FocusLine, 1, Qt::DotLine, Qt::FlatCap));
        painter->setBrush(Qt::NoBrush);
        painter->drawLine(QLineF(r.left(), r.bottom() + last, r.right() + last, r.bottom() + last));
        painter->drawLine(QLineF(r.right() + last, r.top(), r.right() + last, r.bottom() + last));
        painter->drawLine(QLineF(r.left(), r.top(), r.left(), r.bottom() + last));
        painter->drawLine(QLineF(r.left(), r.top(), r.right() + last, r.top()));
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
