#pragma once

#include <QObject>
#include <QString>

class QPushButton;

// A button's caption that may be longer than the button: a caption that does not fit is
// cut short with "…", and the whole of it is the tooltip; the accessible name is always
// the whole caption. Fitted when the button is shown, and again whenever its text, font,
// style or size changes while it is; until it is first shown, it carries the whole text.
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
    void fitWhenShown();
    void fit();

    QPushButton *m_button;
    QString m_text;
    bool m_fitted = false;
};
