#include "ElidedCaption.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

ElidedCaption::ElidedCaption(QPushButton *button)
    : QObject(button), m_button(button), m_text(button->text())
{
    button->installEventFilter(this);
    fit();
}

void ElidedCaption::setText(const QString &text)
{
    m_text = text;
    fit();
}

bool ElidedCaption::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_button) {
        switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Resize:
            fit();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ElidedCaption::fit()
{
    // Measured where the style puts the label of a pressed button, whose border is the
    // widest, so the caption fits whether or not the button is pressed in.
    QStyleOptionButton option;
    option.initFrom(m_button);
    option.state |= QStyle::State_On | QStyle::State_Sunken;
    option.features = QStyleOptionButton::None;
    const int width =
        m_button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, m_button).width();
    const QFontMetrics metrics(m_button->font());
    const QString shown = metrics.horizontalAdvance(m_text) <= width
                              ? m_text
                              : metrics.elidedText(m_text, Qt::ElideRight, width);
    // A file name's "&" is a character, not the mark of an access key.
    QString caption = shown;
    caption.replace(u'&', QStringLiteral("&&"));
    if (m_button->text() != caption)
        m_button->setText(caption);
    m_button->setToolTip(shown == m_text ? QString() : m_text);
    m_button->setAccessibleName(m_text);
}
