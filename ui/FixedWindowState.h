#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// Keeps a window of fixed size out of the maximised and full-screen states.
//
// Where Qt draws the title bar itself (Wayland without server-side decorations, as on
// weston and GNOME), that title bar offers maximise whatever the window's flags, and the
// compositor then configures the size of the screen. A surface that keeps its fixed size in
// that state is a protocol error that ends the program; and the request can't be taken back
// before the answer comes, since Qt only tells the compositor what differs from the state it
// last applied. So on Wayland the window takes the size it is given for that moment and is
// turned back to its own state and size at once. Elsewhere the state is simply set back.
class FixedWindowState : public QObject
{
    Q_OBJECT

public:
    // Watches the window from the first time it is shown; owned by it.
    static void keep(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FixedWindowState(QWidget *window);
    void stateRequested(Qt::WindowStates states);
    void turnBack();

    QWidget *m_window;
    bool m_watching = false;
    // While lifted, the window may take any size; these are its own.
    bool m_lifted = false;
    QSize m_minimum;
    QSize m_maximum;
};
