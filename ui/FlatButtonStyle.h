#pragma once

#include <QProxyStyle>

// Push buttons whose face and border this program draws itself, so that their colours
// show whatever the desktop's style: the label in black inside the border, no shift while
// held down, and a focus frame where the look has one. A look gives its bevel and the
// width of its border.
class FlatButtonStyle : public QProxyStyle
{
    Q_OBJECT

public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

protected:
    explicit FlatButtonStyle(QStyle *base);

    // Border widths in layout pixels.
    static constexpr int BorderWidth = 1;
    static constexpr int ThickBorderWidth = 2;

    virtual void drawBevel(const QStyleOption *option, QPainter *painter) const = 0;
    // In layout pixels, for the button in the state the option gives.
    virtual int borderWidth(const QStyleOption *option) const = 0;
    virtual bool drawsFocusFrame() const = 0;
};
