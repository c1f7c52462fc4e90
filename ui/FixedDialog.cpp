#include "FixedDialog.h"

#include "DialogStyle.h"

#include <QKeyEvent>

FixedDialog::FixedDialog(const QString &objectName, const QString &caption, int widthTwips,
                         int heightTwips)
{
    setObjectName(objectName);
    DialogStyle::setUp(this, caption, widthTwips, heightTwips);
}

void FixedDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
