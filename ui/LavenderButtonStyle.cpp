#include "LavenderButtonStyle.h"

#include "Colours.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace {

constexpr QColor DefaultBorder(0x00, 0x00, 0x00);

bool isDefault(const QStyleOption *option)
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    return button && (button->features & QStyleOptionButton::DefaultButton);
}

// The button in device pixels, from the first pixel it covers to the last: the rows and
// columns its widget is given on the screen.
QRect deviceRect(const QRect &rect, qreal ratio)
{
    return QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio).toAlignedRect();
}

// Rings of whole pixels, from the outer edge in. A sunken ring is dark along the top and
// the left, lighter along the bottom and the right.
void drawBorder(QPainter *painter, const QRect &r, int width, const QColor &topLeft,
                const QColor &bottomRight)
{
    for (int i = 0; i < width; ++i) {
        const QRect ring = r.adjusted(i, i, -i, -i);
        painter->fillRect(QRect(ring.left(), ring.bottom(), ring.width(), 1), bottomRight);
        painter->fillRect(QRect(ring.right(), ring.top(), 1, ring.height()), bottomRight);
        painter->fillRect(QRect(ring.left(), ring.top(), ring.width() - 1, 1), topLeft);
        painter->fillRect(QRect(ring.left(), ring.top(), 1, ring.height() - 1), topLeft);
    }
}

} // namespace

LavenderButtonStyle::LavenderButtonStyle(QStyle *base)
    : SharedProxyStyle(base)
{
}

int LavenderButtonStyle::borderWidth(const QStyleOption *option) const
{
    return isDefault(option) || (option->state & State_Sunken) ? ThickBorderWidth : BorderWidth;
}

void LavenderButtonStyle::drawBevel(const QStyleOption *option, QPainter *painter) const
{
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QRect r = deviceRect(option->rect, ratio);
    const int width = qMax(1, qRound(borderWidth(option) * ratio));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->scale(1 / ratio, 1 / ratio);
    painter->fillRect(r, Colours::ButtonFace);
    if (isDefault(option))
        drawBorder(painter, r, width, DefaultBorder, DefaultBorder);
    else if (option->state & State_Sunken)
        drawBorder(painter, r, width, Colours::ButtonSunken, Colours::ButtonSunken.lighter());
    else
        drawBorder(painter, r, width, Colours::ButtonBorder, Colours::ButtonBorder);
    painter->restore();
}
