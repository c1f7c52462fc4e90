#pragma once

#include "Result.h"

#include <QMessageBox>
#include <QString>

class QWidget;

// The program's message boxes: exact text, buttons, icon and title, modal.
namespace MessageBox {

inline const QString ProgramName = QStringLiteral("かおぴた");

// OK only.
void inform(QWidget *parent, const QString &text, const QString &title,
            QMessageBox::Icon icon = QMessageBox::NoIcon);
// Yes and No, Yes the default, no icon. True on Yes.
bool ask(QWidget *parent, const QString &text, const QString &title);
// A failure with the file it concerns and its reason (FailureText) on a line of their
// own, so the user can tell what to fix.
QString withReason(const QString &text, const Result &result);

} // namespace MessageBox
