#include "AboutBox.h"

#include "AppIcon.h"
#include "DialogStyle.h"
#include "Sprite.h"
#include "SpriteFrame.h"
#include "Twips.h"
#include "Version.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int ClientWidth = 5520;
constexpr int ClientHeight = 1935;
constexpr int OkLeft = 2040, OkTop = 1440, OkWidth = 1380, OkHeight = 345;
constexpr int BackdropWidth = 5535, BackdropHeight = 1935;
constexpr int BackdropBorder = 2; // pixels, a sunken single border
constexpr int IconLeft = 1200, IconTop = 240, IconSize = 480;
constexpr int CreditsLeft = 360, CreditsTop = 240, CreditsWidth = 5055, CreditsHeight = 1335;

constexpr int StepTwips = 10;
constexpr int TickMilliseconds = 10;

QString spaces(int count)
{
    return QString(count, u' ');
}

qsizetype leadingSpaces(const QString &line)
{
    qsizetype count = 0;
    while (count < line.size() && line.at(count) == u' ')
        ++count;
    return count;
}

} // namespace

AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmAbout"_s);
    DialogStyle::setUp(this, u"ﾊﾞｰｼﾞｮﾝ情報"_s, ClientWidth, ClientHeight);

    m_timer = new QTimer(this);
    m_timer->setObjectName(u"Timer1"_s);

    m_backdrop = new SpriteFrame(this);
    m_backdrop->setObjectName(u"Picture1"_s);
    m_backdrop->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_backdrop->setLineWidth(BackdropBorder);
    m_backdrop->setGeometry(Twips::rect(0, 0, BackdropWidth, BackdropHeight));

    m_creditSprite = new Sprite(m_backdrop);
    m_creditSprite->setObjectName(u"Picture2"_s);
    m_creditSprite->setGeometry(Twips::rect(CreditsLeft, CreditsTop, CreditsWidth, CreditsHeight));

    // Created after m_creditSprite, so it is drawn over the credits.
    m_iconSprite = new Sprite(m_backdrop);
    m_iconSprite->setObjectName(u"picIcon"_s);
    m_iconSprite->resize(Twips::size(IconSize, IconSize));
    m_iconSprite->setPixmap(AppIcon::icon().pixmap(m_iconSprite->size(), devicePixelRatioF()));
    m_iconTop = IconTop;
    placeIcon();

    // Created after m_backdrop, so it lies above the backdrop; the only control
    // that takes the focus, so Enter reaches it at once.
    m_okButton = new QPushButton(u"OK"_s, this);
    m_okButton->setObjectName(u"cmdOK"_s);
    m_okButton->setGeometry(Twips::rect(OkLeft, OkTop, OkWidth, OkHeight));
    m_okButton->setDefault(true);
    DialogStyle::makeLavender(m_okButton);
    m_okButton->setFocus();
    // Its style fills the whole button, border included.
    m_backdrop->setCoveredBy(m_okButton);

    // A click on the icon does nothing, and does not reach the backdrop beneath.
    connect(m_backdrop, &SpriteFrame::clicked, this, &AboutBox::toggleScrolling);
    connect(m_creditSprite, &Sprite::clicked, this, &AboutBox::toggleScrolling);
    connect(m_timer, &QTimer::timeout, this, &AboutBox::timerTicked);
    connect(m_okButton, &QPushButton::clicked, this, &AboutBox::okClicked);

    initialise();
}

void AboutBox::initialise()
{
    QPalette backdrop = m_backdrop->palette();
    backdrop.setColor(QPalette::Window, QColor(0x00, 0x00, 0x00));
    m_backdrop->setPalette(backdrop);

    // A sprite has no border to lose.
    m_creditSprite->setBackground(m_backdrop->palette().color(QPalette::Window));
    m_iconSprite->setBackground(m_creditSprite->background());

    m_creditSprite->setForeground(QColor(0x00, 0xFF, 0x00));

    QFont font = m_creditSprite->font();
    font.setBold(true);
    font.setPointSize(12);
    m_creditSprite->setFont(font);

    m_creditSprite->hide();

    m_timer->stop();
    m_timer->setInterval(TickMilliseconds);

    m_creditsLeft =
        Twips::fromPixels(m_backdrop->contentsRect().width() - m_creditSprite->width()) / 2;
    m_creditsTop = backdropInnerHeightTwips();
    placeCredits();

    drawCredits();
    m_creditSprite->show();

    m_timer->start();
}

void AboutBox::drawCredits()
{
    const QStringList lines{
        spaces(19) % u"かおぴた Ver"_s % QString::number(Version::Major) % u"."_s
            % QString::number(Version::Minor),
        spaces(17) % u"(C) 2026 Kaopita Project"_s,
        spaces(20) % u"Kaopita Project"_s,
        u"E-Mail: kaopita@example.org"_s,
        u"URL: https://kaopita.example.org/"_s,
    };
    m_credits = lines.join(u'\r');
    // A screen reader reads the credits, which are only drawn, from the box's description.
    QStringList spoken;
    for (const QString &line : lines)
        spoken << line.mid(leadingSpaces(line));
    setAccessibleDescription(spoken.join(u'\n'));
    m_backdrop->setAccessibleName(spoken.join(u'\n'));

    const QFont font = m_creditSprite->font();
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.lineSpacing();
    const qreal space = spaceWidthToClearIcon(font, lines, lineHeight);

    // Fonts of this system can be taller than the one the box was laid out
    // for; the surface then grows so that no line is cut off. It grows by
    // whole pixels until a pass from the bottom, 10 twips at a time, still
    // lands exactly on minus its height before it starts again, as it does
    // at the laid-out size.
    int height = m_creditSprite->height();
    const int needed = lineHeight * int(lines.size());
    if (needed > height) {
        height = needed;
        while ((backdropInnerHeightTwips() + Twips::fromPixels(height)) % StepTwips != 0)
            ++height;
        m_creditSprite->resize(m_creditSprite->width(), height);
    }

    // Drawn once: the sprite keeps the image, and the ticks only move it.
    const qreal ratio = m_backdrop->devicePixelRatioF();
    QPixmap image(m_creditSprite->size() * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(m_creditSprite->background());
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(m_creditSprite->foreground());
        int baseline = painter.fontMetrics().ascent();
        for (const QString &line : lines) {
            const qsizetype indent = leadingSpaces(line);
            painter.drawText(QPointF(double(indent) * space, baseline), line.mid(indent));
            baseline += lineHeight;
        }
    }
    m_creditSprite->setPixmap(image);
}

qreal AboutBox::spaceWidthToClearIcon(const QFont &font, const QStringList &lines,
                                      int lineHeight) const
{
    // The icon moves with the first line and stands within the spaces that begin the lines
    // beside it. In a face with narrow spaces (IPAPGothic's are a quarter of an em) the
    // text would run under it; the spaces that begin a line then widen, all alike, until
    // the text clears the icon.
    const qreal natural = QFontMetricsF(font).horizontalAdvance(u' ');
    const int iconRight = Twips::toPixels(IconLeft + IconSize) - Twips::toPixels(m_creditsLeft);
    const int iconHeight = Twips::toPixels(IconSize);
    qreal width = natural;
    for (qsizetype i = 0; i < lines.size() && i * lineHeight < iconHeight; ++i) {
        if (const qsizetype indent = leadingSpaces(lines.at(i)))
            width = std::max(width, std::ceil(qreal(iconRight) / qreal(indent)));
    }
    return width;
}

QString AboutBox::credits() const
{
    return m_credits;
}

int AboutBox::creditsHeightTwips() const
{
    return Twips::fromPixels(m_creditSprite->height());
}

int AboutBox::backdropInnerHeightTwips() const
{
    return Twips::fromPixels(m_backdrop->contentsRect().height());
}

void AboutBox::placeCredits()
{
    const QPoint inner = m_backdrop->contentsRect().topLeft();
    // The credits move in 10-twip steps, which mostly fall between two pixels.
    m_creditSprite->move(inner.x() + Twips::toPixels(m_creditsLeft),
                         inner.y() + Twips::toPixels(m_creditsTop));
}

void AboutBox::placeIcon()
{
    const QPoint inner = m_backdrop->contentsRect().topLeft();
    m_iconSprite->move(inner.x() + Twips::toPixels(IconLeft),
                       inner.y() + Twips::toPixels(m_iconTop));
}

void AboutBox::timerTicked()
{
    const bool together = m_iconTop == m_creditsTop;
    const QPoint creditsBefore = m_creditSprite->geometry().topLeft();
    if (m_creditsTop < -creditsHeightTwips())
        m_creditsTop = backdropInnerHeightTwips();
    else
        m_creditsTop -= StepTwips;
    m_iconTop = m_creditsTop;

    // The icon rides on the credits once it has joined them: both move by one offset,
    // which the backdrop can scroll rather than draw again.
    if (together) {
        const QPoint inner = m_backdrop->contentsRect().topLeft();
        const QPoint creditsAfter(inner.x() + Twips::toPixels(m_creditsLeft),
                                  inner.y() + Twips::toPixels(m_creditsTop));
        m_backdrop->moveTogether({m_creditSprite, m_iconSprite}, creditsAfter - creditsBefore);
    }
    placeCredits();
    placeIcon();
}

void AboutBox::toggleScrolling()
{
    if (m_timer->isActive())
        m_timer->stop();
    else
        m_timer->start();
}

void AboutBox::okClicked()
{
    accept();
}
