#pragma once

#include <QDialog>

class QKeyEvent;

// A small dialog of fixed size in the window colour, with a title but no control box, that
// only its own buttons close: no button answers Esc.
class FixedDialog : public QDialog
{
    Q_OBJECT

public:
    FixedDialog(const QString &objectName, const QString &caption, int widthTwips, int heightTwips);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
