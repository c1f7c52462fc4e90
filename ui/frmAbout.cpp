#include "frmAbout.h"

#include "AppIcon.h"
#include "DialogStyle.h"
#include "Twips.h"
#include "Version.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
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

    Picture1 = new QFrame(this);
    Picture1->setObjectName(u"Picture1"_s);
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture1->setLineWidth(BackdropBorder);
    Picture1->setGeometry(Twips::rect(0, 0, BackdropWidth, BackdropHeight));
    Picture1->setAutoFillBackground(true);

    Picture2 = new QLabel(Picture1);
    Picture2->setObjectName(u"Picture2"_s);
    Picture2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Picture2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture2->setGeometry(Twips::rect(CreditsLeft, CreditsTop, CreditsWidth, CreditsHeight));
    Picture2->setAutoFillBackground(true);

    // Created after Picture2, so it is drawn over the credits.
    picIcon = new QLabel(Picture1);
    picIcon->setObjectName(u"picIcon"_s);
    picIcon->setFrameStyle(QFrame::NoFrame);
    picIcon->resize(Twips::size(IconSize, IconSize));
    picIcon->setPixmap(AppIcon::icon().pixmap(picIcon->size(), devicePixelRatioF()));
    picIcon->setAutoFillBackground(true);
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

    for (QWidget *box : {static_cast<QWidget *>(Picture1), static_cast<QWidget *>(Picture2),
                         static_cast<QWidget *>(picIcon)})
        box->installEventFilter(this);

    connect(Timer1, &QTimer::timeout, this, &frmAbout::Timer1_Timer);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    Form_Load();
}

void frmAbout::Form_Load()
{
    QPalette backdrop = Picture1->palette();
    backdrop.setColor(QPalette::Window, QColor(0x00, 0x00, 0x00));
    Picture1->setPalette(backdrop);

    Picture2->setFrameStyle(QFrame::NoFrame);

    QPalette credits = Picture2->palette();
    credits.setColor(QPalette::Window, Picture1->palette().color(QPalette::Window));
    Picture2->setPalette(credits);
    QPalette icon = picIcon->palette();
    icon.setColor(QPalette::Window, Picture2->palette().color(QPalette::Window));
    picIcon->setPalette(icon);

    credits.setColor(QPalette::WindowText, QColor(0x00, 0xFF, 0x00));
    Picture2->setPalette(credits);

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

    // Drawn once: the label keeps the image, and the ticks only move it.
    const qreal ratio = Picture2->devicePixelRatioF();
    QPixmap image(Picture2->size() * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Picture2->palette().color(QPalette::Window));
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Picture2->palette().color(QPalette::WindowText));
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

bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Picture1 && watched != Picture2 && watched != picIcon)
        return QDialog::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    default:
        return QDialog::eventFilter(watched, event);
    }

    // Every mouse button event on the boxes ends here: left to Qt, one on
    // the icon or the credits would travel on to the backdrop beneath.
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || watched == picIcon)
        return true;

    if (event->type() == QEvent::MouseButtonPress) {
        m_pressedOn = watched;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const bool click = m_pressedOn == watched
                           && static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint());
        m_pressedOn = nullptr;
        if (click) {
            if (watched == Picture2)
                Picture2_Click();
            else
                Picture1_Click();
        }
    }
    return true;
}
