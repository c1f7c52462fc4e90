#include "DialogStyle.h"

#include "AppIcon.h"
#include "Twips.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

void DialogStyle::setUp(QDialog *dialog, const QString &caption, int widthTwips, int heightTwips)
{
    dialog->setWindowTitle(caption);
    dialog->setWindowIcon(AppIcon::icon());
    // No control box: a title, but no system menu and no close, minimise or maximise button.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->setFixedSize(Twips::size(widthTwips, heightTwips));
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xC0, 0x80));
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
}

void DialogStyle::makeBlueLabel(QLabel *label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
    label->setPalette(palette);
    label->setAutoFillBackground(false);
}

void DialogStyle::makeLavender(QPushButton *button)
{
    button->setStyleSheet(u"QPushButton { background-color: #C0C0FF; color: black;"
                          " border: 1px solid #7070A0; padding: 0px; }"
                          " QPushButton:pressed { border: 2px inset #404070; }"
                          " QPushButton:default { border: 2px solid black; }"_s);
}
