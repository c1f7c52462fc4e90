#include "FixedWindowState.h"
#include "DisplayServer.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace {

constexpr Qt::WindowStates Refused = Qt::WindowMaximized | Qt::WindowFullScreen;

} // namespace

void FixedWindowState::keep(QWidget *window)
{
    window->installEventFilter(new FixedWindowState(window));
}

FixedWindowState::FixedWindowState(QWidget *window)
    : QObject(window)
    , m_window(window)
{
}

bool FixedWindowState::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Show && !m_watching) {
        if (QWindow *handle = m_window->windowHandle()) {
            m_watching = true;
            connect(handle, &QWindow::windowStateChanged, this, &FixedWindowState::stateRequested);
        }
    } else if (event->type() == QEvent::WindowStateChange) {
        // The compositor's answer has been applied: the refused state is turned back, queued,
        // out of the widget's own handling of the change.
        if (m_window->windowState() & Refused)
            QMetaObject::invokeMethod(this, &FixedWindowState::turnBack, Qt::QueuedConnection);
    } else if (event->type() == QEvent::Resize && m_lifted && !(m_window->windowState() & Refused)
               && m_window->size() == m_minimum) {
        // Back at its own size, which the compositor gives only once it has left the refused
        // state: from now on the window keeps that size again.
        m_lifted = false;
        m_window->setMinimumSize(m_minimum);
        m_window->setMaximumSize(m_maximum);
    }
    return QObject::eventFilter(watched, event);
}

void FixedWindowState::stateRequested(Qt::WindowStates states)
{
    if (!(states & Refused))
        return;
    if (!DisplayServer::isWayland()) {
        QMetaObject::invokeMethod(this, &FixedWindowState::turnBack, Qt::QueuedConnection);
        return;
    }
    // The request is on its way: the answer's size must fit, for the moment it is shown.
    if (!m_lifted) {
        m_lifted = true;
        m_minimum = m_window->minimumSize();
        m_maximum = m_window->maximumSize();
        m_window->setMinimumSize(0, 0);
        m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void FixedWindowState::turnBack()
{
    if (QWindow *handle = m_window->windowHandle(); handle && (handle->windowStates() & Refused))
        handle->setWindowStates(handle->windowStates() & ~Refused);
}
