#pragma once

#include <QObject>

class QWidget;

// Asks for a dialog to open at the centre of the screen that holds the window it belongs
// to, where the program's dialogs have always opened, rather than over that window, where
// Qt puts a dialog with an owner; the owner stays (stacking, task bar, the minimised dialog's recall). Its
// frame is not known before it is mapped, so it is taken to be the owner's. A window
// manager that places dialogs itself may still put it elsewhere, and a Wayland client
// cannot place a window at all.
class ScreenCentre : public QObject
{
    Q_OBJECT

public:
    // Watches the dialog; owned by it. The request is made when it first shows, at its
    // final size.
    static void install(QWidget *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ScreenCentre(QWidget *dialog);
    void place();

    QWidget *m_dialog;
    bool m_placed = false;
};
