#pragma once

#include "FlatButtonStyle.h"
#include "SharedProxyStyle.h"

// The genre buttons: light lavender blue with a thin border, sunken while pressed in,
// a dotted outline while they hold the focus, whatever the desktop's style. Drawn by a
// style rather than a style sheet, which would put Qt's style sheet machinery (parsing,
// rule matching for every button, and its slower painting) on the start-up path.
class GenreButtonStyle : public SharedProxyStyle<GenreButtonStyle, FlatButtonStyle>
{
    Q_OBJECT

public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

protected:
    void drawBevel(const QStyleOption *option, QPainter *painter) const override;
    int borderWidth(const QStyleOption *option) const override;
    bool drawsFocusFrame() const override { return true; }

private:
    friend class SharedProxyStyle<GenreButtonStyle, FlatButtonStyle>;
    explicit GenreButtonStyle(QStyle *base);
};
