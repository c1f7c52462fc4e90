#pragma once

#include <QColor>
#include <QString>

class QDialog;
class QLabel;
class QPushButton;

// Looks the small dialogs share: a fixed client area in the window colour, no control
// box, blue labels and, where asked, lavender buttons that keep their colour under any style;
// each opens at the centre of the screen that holds its owner.
namespace DialogStyle {

void setUp(QDialog *dialog, const QString &caption, int widthTwips, int heightTwips);
void makeBlueLabel(QLabel *label);
void makeLavender(QPushButton *button);

} // namespace DialogStyle
