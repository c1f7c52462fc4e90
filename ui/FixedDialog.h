#pragma once

#include <QDialog>
#include <QRect>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// A small dialog of fixed size in the window colour, with a title but no control box: a blue
// prompt, one line of text and two buttons, of which the second cancels. Only those buttons
// close it: no button answers Esc. Each dialog gives its own texts, places and button looks.
// Enter presses the button that has the focus; in the text box it presses the default
// button where the dialog has one. An Enter that reaches the box while an input method is
// still converting belongs to the conversion and presses no button.
class FixedDialog : public QDialog
{
    Q_OBJECT

public:
    // Positions and sizes in twips. A prompt sized to its text takes the size its text
    // needs in the font at hand; where that runs past the window, the window grows and
    // keeps the margin that the prompt's rectangle leaves on the right. Any other prompt
    // wraps within its rectangle.
    struct Layout {
        QString objectName;
        QString caption;
        QSize clientTwips;
        QString prompt;
        QRect promptTwips;
        bool promptSizedToText = false;
        QRect textTwips;
        // What a screen reader calls the text box.
        QString textName;
        QString acceptCaption;
        QRect acceptTwips;
        QRect cancelTwips;
    };

    // parent: the window it is transient for, which it minimises and restores with.
    FixedDialog(const Layout &layout, QWidget *parent);

    // The first button: the dialog's own answer to the text.
    virtual void acceptClicked() = 0;
    void cancelClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QLabel *prompt() const { return m_prompt; }
    QLineEdit *textBox() const { return m_text; }
    QPushButton *acceptButton() const { return m_accept; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QLabel *m_prompt = nullptr;
    QLineEdit *m_text = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_cancel = nullptr;
    // An input method is converting text in the box that it has not committed yet.
    bool m_composing = false;
};
