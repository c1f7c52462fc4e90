#include "GenreButtonStyle.h"

#include "Colours.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QStyleOptionButton>

namespace {

constexpr QColor Text(0x00, 0x00, 0x00);

constexpr int BorderWidth = 1;
constexpr int SunkenWidth = 2;

int borderWidth(const QStyleOption *option)
{
    return option->state & QStyle::State_On ? SunkenWidth : BorderWidth;
}

// A sunken border: the top and left edges dark, the bottom and right ones lighter,
// meeting on the diagonal at the corners. Later edges cover earlier ones there.
void drawSunkenBorder(QPainter *painter, const QRectF &r, qreal w)
{
    const QColor light = Colours::ButtonSunken.lighter();
    const qreal left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    painter->setPen(Qt::NoPen);
    painter->setBrush(light);
    painter->drawConvexPolygon(QPolygonF{{left + w, bottom - w}, {left, bottom}, {right, bottom},
                                         {right - w, bottom - w}});
    painter->drawConvexPolygon(QPolygonF{{right - w, top + w}, {right - w, bottom - w},
                                         {right, bottom}, {right, top}});
    painter->setBrush(Colours::ButtonSunken);
    painter->drawConvexPolygon(QPolygonF{{left, top}, {left, bottom}, {left + w, bottom - w},
                                         {left + w, top + w}});
    painter->drawConvexPolygon(QPolygonF{{left, top}, {left + w, top + w}, {right - w, top + w},
                                         {right, top}});
}

} // namespace

GenreButtonStyle::GenreButtonStyle(QStyle *base)
    : SharedProxyStyle(base)
{
}

void GenreButtonStyle::drawControl(ControlElement element, const QStyleOption *option,
                                   QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    case CE_PushButton:
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            // The parts in the order a common style draws them; some styles skip the
            // focus frame for buttons and draw their own inside the bevel.
            proxy()->drawControl(CE_PushButtonBevel, button, painter, widget);
            QStyleOptionButton label(*button);
            label.rect = proxy()->subElementRect(SE_PushButtonContents, button, widget);
            proxy()->drawControl(CE_PushButtonLabel, &label, painter, widget);
            if (button->state & State_HasFocus) {
                QStyleOptionFocusRect focus;
                focus.QStyleOption::operator=(*button);
                focus.rect = proxy()->subElementRect(SE_PushButtonFocusRect, button, widget);
                proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
            }
            return;
        }
        break;
    case CE_PushButtonBevel: {
        const QRectF r(option->rect);
        painter->save();
        painter->fillRect(option->rect, Colours::ButtonFace);
        painter->setRenderHint(QPainter::Antialiasing);
        if (option->state & State_On) {
            drawSunkenBorder(painter, r, SunkenWidth);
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
        return;
    }
    case CE_PushButtonLabel:
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            QStyleOptionButton label(*button);
            label.palette.setColor(QPalette::ButtonText, Text);
            QProxyStyle::drawControl(element, &label, painter, widget);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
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
        painter->setPen(QPen(Text, 1, Qt::DotLine, Qt::FlatCap));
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

QRect GenreButtonStyle::subElementRect(SubElement element, const QStyleOption *option,
                                       const QWidget *widget) const
{
    switch (element) {
    case SE_PushButtonContents:
    case SE_PushButtonFocusRect: {
        const int w = borderWidth(option);
        return option->rect.adjusted(w, w, -w, -w);
    }
    default:
        return QProxyStyle::subElementRect(element, option, widget);
    }
}

int GenreButtonStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                                  const QWidget *widget) const
{
    switch (metric) {
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        return 0;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}
