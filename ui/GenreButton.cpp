#include "GenreButton.h"

#include "GenreButtonAccessible.h"

#include <QButtonGroup>
#include <QKeyEvent>

#include <cstdlib>
#include <limits>

GenreButton::GenreButton(const QString &caption, Kind kind, QWidget *parent)
    : m_kind(kind)
{
    // With a screen reader's bridge on, the first event about a widget makes Qt choose and
    // keep its accessible interface. The caption and the parent, which send such events,
    // wait until this is a GenreButton and the interface for one is known to Qt.
    GenreButtonAccessible::install();
    setParent(parent);
    setText(caption);
}

void GenreButton::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) {
        QPushButton::keyPressEvent(event);
        return;
    }
    if (QAbstractButton *next = neighbour(key))
        next->setFocus(key == Qt::Key_Left || key == Qt::Key_Up ? Qt::BacktabFocusReason
                                                                : Qt::TabFocusReason);
    // At the edge the focus stays; nothing else takes the key.
    event->accept();
}

QAbstractButton *GenreButton::neighbour(int key) const
{
    if (!group())
        return nullptr;
    const bool across = key == Qt::Key_Left || key == Qt::Key_Right;
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    const QRect from = geometry();
    // In line: the centre of one lies within the other's extent across the direction of
    // travel, so the wide button of the bottom row lies under both buttons above it.
    const auto inLine = [across](const QRect &a, const QRect &b) {
        if (across)
            return (b.center().y() >= a.top() && b.center().y() <= a.bottom())
                || (a.center().y() >= b.top() && a.center().y() <= b.bottom());
        return (b.center().x() >= a.left() && b.center().x() <= a.right())
            || (a.center().x() >= b.left() && a.center().x() <= b.right());
    };
    QAbstractButton *best = nullptr;
    int bestAlong = std::numeric_limits<int>::max();
    int bestAcross = std::numeric_limits<int>::max();
    for (QAbstractButton *button : group()->buttons()) {
        if (button == this || button->parentWidget() != parentWidget() || !button->isVisible()
            || !button->isEnabled())
            continue;
        const QRect to = button->geometry();
        const int along =
            across ? to.center().x() - from.center().x() : to.center().y() - from.center().y();
        const int sideways = std::abs(across ? to.center().y() - from.center().y()
                                             : to.center().x() - from.center().x());
        if ((forward ? along <= 0 : along >= 0) || !inLine(from, to))
            continue;
        // Nearest along the way, then nearest sideways; a tie goes to the earlier button.
        if (std::abs(along) < bestAlong
            || (std::abs(along) == bestAlong && sideways < bestAcross)) {
            best = button;
            bestAlong = std::abs(along);
            bestAcross = sideways;
        }
    }
    return best;
}
