#pragma once

#include "SharedProxyStyle.h"

// The genre buttons: light lavender blue with a thin border, sunken while pressed in,
// a dotted outline while they hold the focus, whatever the desktop's style. Drawn by a
// style rather than a style sheet, which would put Qt's style sheet machinery (parsing,
// rule matching for every button, and its slower painting) on the start-up path.
class GenreButtonStyle : public SharedProxyStyle<GenreButtonStyle>
{
    Q_OBJECT

public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

private:
    friend class SharedProxyStyle<GenreButtonStyle>;
    explicit GenreButtonStyle(QStyle *base);
};
