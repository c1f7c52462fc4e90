#include "FixedDialog.h"

#include "DialogStyle.h"
#include "Twips.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

FixedDialog::FixedDialog(const Layout &layout, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(layout.objectName);
    DialogStyle::setUp(this, layout.caption, layout.clientTwips.width(),
                       layout.clientTwips.height());

    m_prompt = new QLabel(layout.prompt, this);
    m_prompt->setObjectName(u"Label1"_s);
    DialogStyle::makeBlueLabel(m_prompt);
    if (layout.promptSizedToText) {
        const QRect laidOut = Twips::rect(layout.promptTwips);
        const int rightMargin =
            Twips::toPixels(layout.clientTwips.width()) - (laidOut.x() + laidOut.width());
        m_prompt->move(laidOut.topLeft());
        m_prompt->adjustSize();
        const int needed = m_prompt->x() + m_prompt->width() + rightMargin;
        if (needed > width())
            setFixedWidth(needed);
    } else {
        m_prompt->setGeometry(Twips::rect(layout.promptTwips));
        m_prompt->setWordWrap(true);
    }

    m_text = new QLineEdit(this);
    m_text->setObjectName(u"Text1"_s);
    m_text->setGeometry(Twips::rect(layout.textTwips));
    m_text->setAccessibleName(layout.textName);
    m_text->installEventFilter(this);

    m_accept = new QPushButton(layout.acceptCaption, this);
    m_accept->setObjectName(u"Command1"_s);
    m_accept->setGeometry(Twips::rect(layout.acceptTwips));
    m_accept->setAutoDefault(false);
    connect(m_accept, &QPushButton::clicked, this, [this] { acceptClicked(); });

    m_cancel = new QPushButton(u"キャンセル"_s, this);
    m_cancel->setObjectName(u"Command2"_s);
    m_cancel->setGeometry(Twips::rect(layout.cancelTwips));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &FixedDialog::cancelClicked);

    setTabOrder(m_text, m_accept);
    setTabOrder(m_accept, m_cancel);
    m_text->setFocus();
}

void FixedDialog::cancelClicked()
{
    reject();
}

void FixedDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Enter presses the button that has the focus, whichever is the default; in the text
    // box it does what the dialog gives (QDialog presses the default button, if any).
    const bool enter = (event->key() == Qt::Key_Return && !event->modifiers())
        || (event->key() == Qt::Key_Enter
            && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier);
    QWidget *focused = focusWidget();
    if (enter && (focused == m_accept || focused == m_cancel)) {
        event->accept();
        static_cast<QPushButton *>(focused)->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FixedDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text) {
        if (event->type() == QEvent::InputMethod) {
            m_composing = !static_cast<QInputMethodEvent *>(event)->preeditString().isEmpty();
        } else if (event->type() == QEvent::FocusOut) {
            m_composing = false;
        } else if (event->type() == QEvent::KeyPress && m_composing) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                event->accept();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
