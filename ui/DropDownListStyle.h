#pragma once

#include "SharedProxyStyle.h"

// The application's style, except that a combo box that only lets the user choose drops
// a list below itself, with a scroll bar, instead of a menu laid over it. The menu kind
// is as tall as all its entries and as wide as the widest, which Qt finds by measuring
// every entry each time the menu opens.
class DropDownListStyle : public SharedProxyStyle<DropDownListStyle>
{
    Q_OBJECT

public:
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

private:
    friend class SharedProxyStyle<DropDownListStyle>;
    explicit DropDownListStyle(QStyle *base);
};
