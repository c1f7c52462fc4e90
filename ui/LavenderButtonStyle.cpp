#include "LavenderButtonStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionButton>

namespace {

const QColor Face(0xC0, 0xC0, 0xFF);
const QColor Border(0x70, 0x70, 0xA0);
const QColor DefaultBorder(0x00, 0x00, 0x00);
const QColor Sunken(0x40, 0x40, 0x70);
const QColor Text(0x00, 0x00, 0x00);

// In layout pixels.
constexpr int BorderWidth = 1;
constexpr int ThickBorderWidth = 2;

bool isDefault(const QStyleOption *option)
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    return button && (button->features & QStyleOptionButton::DefaultButton);
}

int borderWidth(const QStyleOption *option)
{
    return isDefault(option) || (option->state & QStyle::State_Sunken) ? ThickBorderWidth
                                                                        : BorderWidth;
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
    : QProxyStyle(base)
{
}

LavenderButtonStyle *LavenderButtonStyle::instance()
{
    static QPointer<LavenderButtonStyle> shared;
    if (!shared) {
        // A proxy owns its base, so it gets a copy of the application's style of its own.
        shared = new LavenderButtonStyle(QStyleFactory::create(QApplication::style()->name()));
        shared->setParent(qApp);
    }
    return shared;
}

void LavenderButtonStyle::drawControl(ControlElement element, const QStyleOption *option,
                                      QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    case CE_PushButton:
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            // Bevel and label only: these buttons show the focus by nothing but the
            // default button's border.
            proxy()->drawControl(CE_PushButtonBevel, button, painter, widget);
            QStyleOptionButton label(*button);
            label.rect = proxy()->subElementRect(SE_PushButtonContents, button, widget);
            proxy()->drawControl(CE_PushButtonLabel, &label, painter, widget);
            return;
        }
        break;
    case CE_PushButtonBevel: {
        const qreal ratio = painter->device()->devicePixelRatioF();
        const QRect r = deviceRect(option->rect, ratio);
        const int width = qMax(1, qRound(borderWidth(option) * ratio));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->scale(1 / ratio, 1 / ratio);
        painter->fillRect(r, Face);
        if (isDefault(option))
            drawBorder(painter, r, width, DefaultBorder, DefaultBorder);
        else if (option->state & State_Sunken)
            drawBorder(painter, r, width, Sunken, Sunken.lighter());
        else
            drawBorder(painter, r, width, Border, Border);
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

QRect LavenderButtonStyle::subElementRect(SubElement element, const QStyleOption *option,
                                          const QWidget *widget) const
{
    if (element == SE_PushButtonContents) {
        const int w = borderWidth(option);
        return option->rect.adjusted(w, w, -w, -w);
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

int LavenderButtonStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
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
