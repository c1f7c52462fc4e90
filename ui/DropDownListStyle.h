#pragma once

#include <QProxyStyle>

// The application's style, except that a combo box that only lets the user choose drops
// a list below itself, with a scroll bar, instead of a menu laid over it. The menu kind
// is as tall as all its entries and as wide as the widest, which Qt finds by measuring
// every entry each time the menu opens.
class DropDownListStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // One instance serves every list; it lives as long as the application.
    static DropDownListStyle *instance();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

private:
    explicit DropDownListStyle(QStyle *base);
};
