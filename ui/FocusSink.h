#pragma once

#include <QLineEdit>

// The focus sink: a text box below the visible client area that holds the keyboard focus
// after a genre or a copy, so that no arrow key moves the list or the genre buttons. It
// keeps its text and stays focusable and named for a screen reader, but takes no key and
// offers nothing to copy, cut or select, by key or by context menu: nobody sees it, and a
// copy from it would replace the emoticon on the clipboard with its text.
class FocusSink : public QLineEdit
{
    Q_OBJECT

public:
    FocusSink(const QString &text, QWidget *parent);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
};
