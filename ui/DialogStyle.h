#pragma once

#include <QColor>
#include <QString>

class QDialog;
class QLabel;
class QPushButton;

// Looks the small dialogs share: a fixed client area in the window colour, no control
// box, blue labels and, where asked, lavender buttons that keep their colour under any style.
class DialogStyle
{
public:
    static void setUp(QDialog *dialog, const QString &caption, int widthTwips, int heightTwips);
    static void makeBlueLabel(QLabel *label);
    static void makeLavender(QPushButton *button);
};
