#pragma once

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

// A proxy style of which one instance serves every widget that uses it. Style names
// this class a friend and keeps its constructor private, so instance() is the only
// way to one. Base is QProxyStyle or a proxy style that several looks share.
template <typename Style, typename Base = QProxyStyle>
class SharedProxyStyle : public Base
{
public:
    // Made on first use; it lives as long as the application.
    static Style *instance()
    {
        static QPointer<Style> shared;
        if (!shared) {
            // A proxy owns its base, so it gets a copy of the application's style of its
            // own; without one it would take the desktop's, ignoring a -style option.
            shared = new Style(QStyleFactory::create(QApplication::style()->name()));
            shared->setParent(qApp);
        }
        return shared;
    }

protected:
    explicit SharedProxyStyle(QStyle *base)
        : Base(base)
    {
    }
};
