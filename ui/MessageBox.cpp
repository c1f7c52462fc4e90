#include "MessageBox.h"

#include "FailureText.h"

#include "FixedWindowState.h"

#include <QPushButton>

void MessageBox::inform(QWidget *parent, const QString &text, const QString &title,
                        QMessageBox::Icon icon)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    // An entry or a file name that looks like markup is shown as it is written.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    FixedWindowState::keep(&box);
    box.exec();
}

bool MessageBox::ask(QWidget *parent, const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    FixedWindowState::keep(&box);
    // Japanese even where Qt's translation is missing. Esc still answers No: the buttons
    // keep their roles.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
    return box.exec() == QMessageBox::Yes;
}

QString MessageBox::withReason(const QString &text, const Result &result)
{
    QString line = FailureText::reason(result);
    if (!result.path().isEmpty())
        line = line.isEmpty() ? result.path() : result.path() + u": " + line;
    return line.isEmpty() ? text : text + u'\n' + line;
}
