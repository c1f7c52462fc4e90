#include "PaintWatcher.h"

#include <QEvent>

PaintWatcher::PaintWatcher(QObject *watched)
{
    watched->installEventFilter(this);
}

bool PaintWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint)
        ++m_paints;
    return QObject::eventFilter(watched, event);
}
