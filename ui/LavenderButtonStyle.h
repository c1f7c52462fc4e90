#pragma once

#include <QProxyStyle>

// The dialogs' lavender buttons: a light lavender blue face, a thin border, a thick black
// one on the default button and a sunken one while held down, whatever the desktop's
// style. The face and the border are laid on whole device pixels: at a scale that puts a
// button's edge between two pixels (1.5, say) a border drawn where the layout puts it
// would be smeared into a grey seam along that edge.
class LavenderButtonStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // One instance serves every button; it lives as long as the application.
    static LavenderButtonStyle *instance();

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

private:
    explicit LavenderButtonStyle(QStyle *base);
};
