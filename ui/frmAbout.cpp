#include "frmAbout.h"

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

using namespace Qt::StringLiterals;

namespace {

constexpr int TwipsPerPixel = Twips::PerPixel;

constexpr int ClientWidth = 5520;
constexpr int ClientHeight = 1935;
constexpr int OkLeft = 2040, OkTop = 1440, OkWidth = 1380, OkHeight = 345;
constexpr int BackdropWidth = 5535, BackdropHeight = 1935;
constexpr int BackdropBorder = 2; // pixels, a sunken single border
constexpr int IconLeft = 1200, IconTop = 240, IconSize = 480;
constexpr int CreditsLeft = 360, CreditsTop = 240, CreditsWidth = 5055, CreditsHeight = 1335;

constexpr int StepTwips = 10;
constexpr int TickMilliseconds = 10;

// The credits move in 10-twip steps, which mostly fall between two pixels.
int toNearestPixel(int twips)
{
    return qRound(double(twips) / TwipsPerPixel);
}

QString spaces(int count)
{
    return QString(count, u' ');
}

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmAbout"_s);
    DialogStyle::setUp(this, u"ﾊﾞｰｼﾞｮﾝ情報"_s, ClientWidth, ClientHeight);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);

    Picture1 = new SpriteFrame(this);
    Picture1->setObjectName(u"Picture1"_s);
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture1->setLineWidth(BackdropBorder);
    Picture1->setGeometry(Twips::rect(0, 0, BackdropWidth, BackdropHeight));

    Picture2 = new Sprite(Picture1);
    Picture2->setObjectName(u"Picture2"_s);
    Picture2->setGeometry(Twips::rect(CreditsLeft, CreditsTop, CreditsWidth, CreditsHeight));

    // Created after Picture2, so it is drawn over the credits.
    picIcon = new Sprite(Picture1);
    picIcon->setObjectName(u"picIcon"_s);
    picIcon->resize(Twips::size(IconSize, IconSize));
    picIcon->setPixmap(AppIcon::icon().pixmap(picIcon->size(), devicePixelRatioF()));
    m_picIconTop = IconTop;
    placePicIcon();

    // Created after Picture1, so it lies above the backdrop; the only control
    // that takes the focus, so Enter reaches it at once.
    cmdOK = new QPushButton(u"OK"_s, this);
    cmdOK->setObjectName(u"cmdOK"_s);
    cmdOK->setGeometry(Twips::rect(OkLeft, OkTop, OkWidth, OkHeight));
    cmdOK->setDefault(true);
    DialogStyle::makeLavender(cmdOK);
    cmdOK->setFocus();
    // Its style sheet fills the whole button, border included.
    Picture1->setCoveredBy(cmdOK);

    // A click on the icon does nothing, and does not reach the backdrop beneath.
    connect(Picture1, &SpriteFrame::clicked, this, &frmAbout::Picture1_Click);
    connect(Picture2, &Sprite::clicked, this, &frmAbout::Picture2_Click);
    connect(Timer1, &QTimer::timeout, this, &frmAbout::Timer1_Timer);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    Form_Load();
}

void frmAbout::Form_Load()
{
    QPalette backdrop = Picture1->palette();
    backdrop.setColor(QPalette::Window, QColor(0x00, 0x00, 0x00));
    Picture1->setPalette(backdrop);

    // A sprite has no border to lose.
    Picture2->setBackground(Picture1->palette().color(QPalette::Window));
    picIcon->setBackground(Picture2->background());

    Picture2->setForeground(QColor(0x00, 0xFF, 0x00));

    QFont font = Picture2->font();
    font.setBold(true);
    font.setPointSize(12);
    Picture2->setFont(font);

    Picture2->hide();

    Timer1->stop();
    Timer1->setInterval(TickMilliseconds);

    m_picture2Left = (Picture1->contentsRect().width() * TwipsPerPixel
                      - Picture2->width() * TwipsPerPixel) / 2;
    m_picture2Top = picture1InnerHeightTwips();
    placePicture2();

    drawCredits();
    Picture2->show();

    Timer1->start();
}

void frmAbout::drawCredits()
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

    const QFont font = Picture2->font();
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.lineSpacing();

    // Fonts of this system can be taller than the one the box was laid out
    // for; the surface then grows so that no line is cut off. It grows by
    // whole pixels until a pass from the bottom, 10 twips at a time, still
    // lands exactly on minus its height before it starts again, as it does
    // at the laid-out size.
    int height = Picture2->height();
    const int needed = lineHeight * int(lines.size());
    if (needed > height) {
        height = needed;
        while ((picture1InnerHeightTwips() + height * TwipsPerPixel) % StepTwips != 0)
            ++height;
        Picture2->resize(Picture2->width(), height);
    }

    // Drawn once: the sprite keeps the image, and the ticks only move it.
    const qreal ratio = Picture1->devicePixelRatioF();
    QPixmap image(Picture2->size() * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Picture2->background());
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Picture2->foreground());
        int baseline = painter.fontMetrics().ascent();
        for (const QString &line : lines) {
            painter.drawText(QPoint(0, baseline), line);
            baseline += lineHeight;
        }
    }
    Picture2->setPixmap(image);
}

QString frmAbout::credits() const
{
    return m_credits;
}

int frmAbout::picture2HeightTwips() const
{
    return Picture2->height() * TwipsPerPixel;
}

int frmAbout::picture1InnerHeightTwips() const
{
    return Picture1->contentsRect().height() * TwipsPerPixel;
}

void frmAbout::placePicture2()
{
    const QPoint inner = Picture1->contentsRect().topLeft();
    Picture2->move(inner.x() + toNearestPixel(m_picture2Left), inner.y() + toNearestPixel(m_picture2Top));
}

void frmAbout::placePicIcon()
{
    const QPoint inner = Picture1->contentsRect().topLeft();
    picIcon->move(inner.x() + Twips::toPixels(IconLeft), inner.y() + toNearestPixel(m_picIconTop));
}

void frmAbout::Timer1_Timer()
{
    if (m_picture2Top < -picture2HeightTwips())
        m_picture2Top = picture1InnerHeightTwips();
    else
        m_picture2Top -= StepTwips;
    placePicture2();

    m_picIconTop = m_picture2Top;
    placePicIcon();
}

void frmAbout::Picture1_Click()
{
    if (Timer1->isActive())
        Timer1->stop();
    else
        Timer1->start();
}

void frmAbout::Picture2_Click()
{
    if (Timer1->isActive())
        Timer1->stop();
    else
        Timer1->start();
}

void frmAbout::cmdOK_Click()
{
    accept();
}
