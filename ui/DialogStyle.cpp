#include "DialogStyle.h"

#include "AppIcon.h"
#include "Colours.h"
#include "FixedWindowState.h"
#include "LavenderButtonStyle.h"
#include "ScreenCentre.h"
#include "Twips.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

void DialogStyle::setUp(QDialog *dialog, const QString &caption, int widthTwips, int heightTwips)
{
    dialog->setWindowTitle(caption);
    dialog->setWindowIcon(AppIcon::icon());
    // No control box: a title, but no system menu and no close, minimise or maximise button.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->setFixedSize(Twips::size(widthTwips, heightTwips));
    FixedWindowState::keep(dialog);
    ScreenCentre::install(dialog);
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, Colours::Window);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
}

void DialogStyle::makeBlueLabel(QLabel *label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Colours::Prompt);
    label->setPalette(palette);
    label->setAutoFillBackground(false);
}

void DialogStyle::makeLavender(QPushButton *button)
{
    button->setStyle(LavenderButtonStyle::instance());
}
