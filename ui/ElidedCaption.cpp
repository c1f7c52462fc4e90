#include "ElidedCaption.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// A file name's "&" is a character, not the mark of an access key.
QString asCaption(QString text)
{
    text.replace(u'&', QStringLiteral("&&"));
    return text;
}

} // namespace

ElidedCaption::ElidedCaption(QPushButton *button)
    : QObject(button)
    , m_button(button)
    , m_text(button->text())
{
    button->installEventFilter(this);
    fitWhenShown();
}

void ElidedCaption::setText(const QString &text)
{
    m_text = text;
    fitWhenShown();
}

bool ElidedCaption::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_button) {
        switch (event->type()) {
        case QEvent::Show:
            if (!m_fitted)
                fit();
            break;
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Resize:
            fitWhenShown();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ElidedCaption::fitWhenShown()
{
    if (m_button->isVisible()) {
        fit();
        return;
    }
    // Measuring takes the caption's glyphs from the font, and a caption set before the
    // window is shown is mostly replaced before it is (the settings file names the user
    // data file): the whole text stands until then, and the first showing fits it.
    m_fitted = false;
    const QString caption = asCaption(m_text);
    if (m_button->text() != caption)
        m_button->setText(caption);
    m_button->setToolTip(QString());
    m_button->setAccessibleName(m_text);
}

void ElidedCaption::fit()
{
    m_fitted = true;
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
    const QString caption = asCaption(shown);
    if (m_button->text() != caption)
        m_button->setText(caption);
    m_button->setToolTip(shown == m_text ? QString() : m_text);
    m_button->setAccessibleName(m_text);
}
