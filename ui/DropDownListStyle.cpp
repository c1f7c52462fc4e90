#include "DropDownListStyle.h"

#include <QApplication>
#include <QPointer>
#include <QStyleFactory>

DropDownListStyle::DropDownListStyle(QStyle *base)
    : QProxyStyle(base)
{
}

DropDownListStyle *DropDownListStyle::instance()
{
    static QPointer<DropDownListStyle> shared;
    if (!shared) {
        // A proxy owns its base, so it gets a copy of the application's style of its own;
        // without one it would take the desktop's, ignoring a -style option.
        shared = new DropDownListStyle(QStyleFactory::create(QApplication::style()->name()));
        shared->setParent(qApp);
    }
    return shared;
}

int DropDownListStyle::styleHint(StyleHint hint, const QStyleOption *option,
                                 const QWidget *widget, QStyleHintReturn *returnData) const
{
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
