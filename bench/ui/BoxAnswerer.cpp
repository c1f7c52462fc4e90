#include "BoxAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

BoxAnswerer::BoxAnswerer(QMessageBox::StandardButton answer)
    : m_answer(answer)
{
    m_clock.start();
    qApp->installEventFilter(this);
}

BoxAnswerer::~BoxAnswerer()
{
    qApp->removeEventFilter(this);
}

bool BoxAnswerer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *box = qobject_cast<QMessageBox *>(watched)) {
            const qint64 shownAt = m_clock.nsecsElapsed();
            QPointer<QMessageBox> guard(box);
            // Answered from the box's own event loop, the way a click would come.
            QTimer::singleShot(0, this, [this, guard, shownAt] {
                if (!guard)
                    return;
                m_waitedNs += m_clock.nsecsElapsed() - shownAt;
                ++m_boxes;
                if (QAbstractButton *button = guard->button(m_answer))
                    button->click();
                else
                    guard->close();
            });
        }
    }
    return QObject::eventFilter(watched, event);
}
