#include "FocusSink.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

FocusSink::FocusSink(const QString &text, QWidget *parent)
    : QLineEdit(text, parent)
{
    // Read-only also tells input methods that there is nothing to write to.
    setReadOnly(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setDragEnabled(false);
    setAcceptDrops(false);
}

bool FocusSink::event(QEvent *event)
{
    // A text box claims the standard keys ahead of the window's shortcuts; this one has
    // no use for them.
    if (event->type() == QEvent::ShortcutOverride)
        // NOLINTNEXTLINE(bugprone-parent-virtual-call): past QLineEdit's on purpose
        return QWidget::event(event);
    return QLineEdit::event(event);
}

void FocusSink::keyPressEvent(QKeyEvent *event)
{
    // Left to the window, as by a control that takes no keys: Tab and the menu keys work
    // as anywhere else.
    event->ignore();
}

void FocusSink::inputMethodEvent(QInputMethodEvent *event)
{
    // One that commits all the same is not taken either.
    event->ignore();
}
