#pragma once

#include <QObject>

class QWidget;

// Brings a minimised modal dialog back when the user turns to the window it blocks. A
// window manager may minimise a dialog that asked for no minimise button; the blocked
// window would then ignore every click with nothing on screen to say why.
class DialogRecall : public QObject
{
    Q_OBJECT

public:
    // Watches the window; owned by it.
    static void install(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DialogRecall(QWidget *window);
    void recall();

    QWidget *m_window;
};
