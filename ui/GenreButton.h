#pragma once

#include <QPushButton>

class QKeyEvent;

// One button of the genre group. The arrow keys only move the focus to the neighbouring
// button of the grid, as Tab does: a button a keyboard user passes over is never pressed
// (Qt's own group navigation clicks each button the focus reaches). Space presses it.
class GenreButton : public QPushButton
{
    Q_OBJECT

public:
    // An option shows a genre and stays pressed in; a command (the exit button) stands in
    // the group only for its place in the grid.
    enum class Kind { Option, Command };

    GenreButton(const QString &caption, Kind kind, QWidget *parent);

    Kind kind() const { return m_kind; }
    // The button the arrow key moves the focus to; null at the edge of the grid.
    QAbstractButton *neighbour(int key) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Kind m_kind;
};
