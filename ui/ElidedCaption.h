#pragma once

#include <QObject>
#include <QString>

class QPushButton;

// A button's caption that may be longer than the button: a caption that does not fit is
// cut short with "…", and the whole of it is the tooltip; the accessible name is always
// the whole caption. Fitted again whenever the button's font, style or size changes.
class ElidedCaption : public QObject
{
    Q_OBJECT

public:
    explicit ElidedCaption(QPushButton *button);

    void setText(const QString &text);
    QString text() const { return m_text; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();

    QPushButton *m_button;
    QString m_text;
};
