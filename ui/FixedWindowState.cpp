#include "FixedWindowState.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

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
    if (watched == m_window && event->type() == QEvent::Show && !m_watching) {
        if (QWindow *handle = m_window->windowHandle()) {
            m_watching = true;
            connect(handle, &QWindow::windowStateChanged, this, &FixedWindowState::stateChanged);
        }
    }
    return QObject::eventFilter(watched, event);
}

void FixedWindowState::stateChanged(Qt::WindowStates states)
{
    if (!(states & Refused) || m_turningBack)
        return;
    m_turningBack = true;
    // Queued: the title bar that asked is still handling its click; the compositor's
    // answer needs a round trip, so this runs first.
    QMetaObject::invokeMethod(this, &FixedWindowState::turnBack, Qt::QueuedConnection);
}

void FixedWindowState::turnBack()
{
    QWindow *handle = m_window->windowHandle();
    if (handle) {
        const Qt::WindowStates kept = handle->windowStates() & ~Refused;
        if (QGuiApplication::platformName().startsWith(u"wayland"_s) && m_window->isVisible()) {
            m_window->hide();
            handle->setWindowStates(kept);
            m_window->show();
        } else {
            handle->setWindowStates(kept);
        }
    }
    m_turningBack = false;
}
