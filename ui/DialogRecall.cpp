#include "DialogRecall.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

void DialogRecall::install(QWidget *window)
{
    window->installEventFilter(new DialogRecall(window));
}

DialogRecall::DialogRecall(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    // A blocked window that the window manager activates may pass the activation on to
    // the dialog before the window itself hears of it; the focus change tells either way.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focused) {
        if (focused && focused == m_window->windowHandle())
            recall();
    });
}

bool DialogRecall::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::WindowActivate)
        recall();
    return QObject::eventFilter(watched, event);
}

void DialogRecall::recall()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == m_window || !modal->isMinimized())
        return;
    modal->showNormal();
    modal->raise();
    modal->activateWindow();
}
