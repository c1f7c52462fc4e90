#include "ScreenCentre.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void ScreenCentre::install(QWidget *dialog)
{
    dialog->installEventFilter(new ScreenCentre(dialog));
}

ScreenCentre::ScreenCentre(QWidget *dialog)
    : QObject(dialog)
    , m_dialog(dialog)
{
}

bool ScreenCentre::eventFilter(QObject *watched, QEvent *event)
{
    // The show event comes before the window is mapped, and after QDialog has put it
    // over its owner: the position asked for here is the one the window manager sees.
    // Only the first: a dialog brought back after a minimise stays where it was.
    if (watched == m_dialog && event->type() == QEvent::Show && !m_placed) {
        m_placed = true;
        place();
    }
    return QObject::eventFilter(watched, event);
}

void ScreenCentre::place()
{
    const QWidget *owner = m_dialog->parentWidget() ? m_dialog->parentWidget()->window() : nullptr;
    QScreen *screen = owner ? owner->screen() : m_dialog->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QSize frame = m_dialog->size();
    if (owner && owner->isVisible())
        frame += owner->frameGeometry().size() - owner->size();
    const QPoint centre = screen->availableGeometry().center();
    m_dialog->move(centre.x() - (frame.width() - 1) / 2, centre.y() - (frame.height() - 1) / 2);
}
