#pragma once

#include <QObject>

class QWidget;

// Keeps a window of fixed size out of the maximised and full-screen states.
//
// Where Qt draws the title bar itself (Wayland without server-side decorations, as on
// weston and GNOME), that title bar offers maximise whatever the window's flags, and
// the compositor then configures a size the window refuses to take: a protocol error
// that ends the program. The request can't be taken back through Qt once sent, since
// Qt only tells the compositor what differs from the state it last applied, so there
// the window's surface is dropped before the compositor's answer arrives and a new
// one shown at the window's own size. Elsewhere the state is simply set back.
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
    void stateChanged(Qt::WindowStates states);
    void turnBack();

    QWidget *m_window;
    bool m_watching = false;
    bool m_turningBack = false;
};
