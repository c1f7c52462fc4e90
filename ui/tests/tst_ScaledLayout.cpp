#include "AboutBox.h"
#include "NewFileDialog.h"
#include "Sprite.h"
#include "WindowFont.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The window drawn into an image of the screen's pixels.
QImage grabbed(QWidget &window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The smallest box holding every pixel of the area that passes the test; empty for none.
template <class Test>
QRect inkBox(const QImage &image, const QRect &area, Test isInk)
{
    QRect box;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (isInk(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Blue text on the orange ground: the red falls wherever ink covers the pixel.
bool isBlueInk(QRgb pixel)
{
    return qRed(pixel) < 0xE0 && qBlue(pixel) > qRed(pixel);
}

bool isGreenInk(QRgb pixel)
{
    return qGreen(pixel) > 0x60 && qRed(pixel) < 0x60;
}

// A layout rectangle on the screen's pixels: from the first it touches to the last.
QRect onScreen(const QRect &rect, qreal ratio)
{
    return QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio).toAlignedRect();
}

// Sets the application font for one test and puts the window font back after it.
class FontForTest
{
public:
    explicit FontForTest(const QFont &font) { QApplication::setFont(font); }
    ~FontForTest() { WindowFont::applyToApplication(); }
};

} // namespace

// Layouts that must hold at every scale of the screen (this test runs at 1, 1.5 and 2) and
// in whatever font the system gives the windows.
class tst_ScaledLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { WindowFont::applyToApplication(); }

    void newFileDialog_promptInsideWindow_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("grows");
        QTest::newRow("windowFont_keepsItsSize") << WindowFont::font() << u"IPAPGothic"_s << false;
        QFont noto(u"Noto Sans CJK JP"_s);
        noto.setPointSize(9);
        QTest::newRow("widerFallback_windowGrows") << noto << u"Noto Sans CJK JP"_s << true;
        QTest::newRow("largerWindowFont_windowGrows")
            << WindowFont::proportionalGothic(12) << u"IPAPGothic"_s << true;
    }
    void newFileDialog_promptInsideWindow()
    {
        QFETCH(QFont, font);
        QFETCH(QString, family);
        QFETCH(bool, grows);
        const FontForTest fontForTest(font);
        NewFileDialog dialog([](const QString &) { return Result::ok(); });
        auto *prompt = dialog.findChild<QLabel *>(u"Label1"_s);
        QVERIFY(prompt);
        QCOMPARE(QFontInfo(prompt->font()).family(), family);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // Sized to its text, where it is laid out, with the laid-out margin on its right.
        constexpr int LaidOutWidth = 3435 / 15, RightMargin = (3435 - 240 - 2940) / 15;
        QCOMPARE(prompt->pos(), QPoint(240 / 15, 240 / 15));
        QCOMPARE(prompt->size(), prompt->sizeHint());
        if (grows) {
            QCOMPARE(dialog.width(), prompt->geometry().right() + 1 + RightMargin);
            QVERIFY(dialog.width() > LaidOutWidth);
        } else {
            QCOMPARE(dialog.width(), LaidOutWidth);
            QVERIFY(prompt->geometry().right() + 1 + RightMargin <= LaidOutWidth);
        }
        QCOMPARE(dialog.height(), 1590 / 15);
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        // The other controls keep their places.
        QCOMPARE(dialog.findChild<QLineEdit *>(u"Text1"_s)->geometry(), QRect(24, 40, 193, 18));
        QCOMPARE(dialog.findChild<QPushButton *>(u"Command2"_s)->geometry(),
                 QRect(136, 72, 73, 25));

        // On the screen: the whole text, drawn as it is when nothing cuts it, and none of it
        // in the margin.
        const QImage image = grabbed(dialog);
        const qreal ratio = image.devicePixelRatio();
        const QRect band(0, qFloor(prompt->y() * ratio), image.width(),
                         qCeil(prompt->height() * ratio));
        const QRect ink = inkBox(image, band, isBlueInk);
        QVERIFY(!ink.isEmpty());
        QVERIFY2(ink.right() < (dialog.width() - RightMargin) * ratio,
                 qPrintable(u"ink to %1 of %2"_s.arg(ink.right()).arg(image.width())));
        QImage alone(prompt->sizeHint() * ratio + QSize(40, 40) * ratio, QImage::Format_RGB32);
        alone.setDevicePixelRatio(ratio);
        alone.fill(QColor(0xFF, 0xC0, 0x80));
        {
            QPainter painter(&alone);
            painter.setFont(prompt->font());
            painter.setPen(QColor(0x00, 0x00, 0xFF));
            painter.drawText(QRect(QPoint(20, 20), prompt->sizeHint()),
                             Qt::AlignLeft | Qt::AlignVCenter, prompt->text());
        }
        const QRect whole = inkBox(alone, alone.rect(), isBlueInk);
        QVERIFY(qAbs(ink.width() - whole.width()) <= 1);
    }

    void aboutBox_okButtonKeepsItsGapsOnWholePixels()
    {
        AboutBox box;
        box.findChild<QTimer *>(u"Timer1"_s)->stop();
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto *ok = box.findChild<QPushButton *>(u"cmdOK"_s);
        QVERIFY(ok);
        QCOMPARE(ok->geometry(), QRect(2040 / 15, 1440 / 15, 1380 / 15, 345 / 15));

        const QImage image = grabbed(box);
        const qreal ratio = image.devicePixelRatio();
        // The default button's black border is as black as the backdrop; what is not black
        // around the button is its face, which must be lavender to its edges, with no seam
        // of a border smeared across a pixel.
        const QRect outer = onScreen(ok->geometry(), ratio);
        const int border = qRound(2 * ratio);
        const QRect around = outer.adjusted(-border * 3, -border * 3, border * 3, border * 3);
        const QRect face = inkBox(image, around, [](QRgb pixel) { return qGray(pixel) > 0; });
        QCOMPARE(face, outer.adjusted(border, border, -border, -border));
        const QRgb lavender = qRgb(0xC0, 0xC0, 0xFF);
        for (int x = face.left(); x <= face.right(); ++x) {
            QCOMPARE(image.pixel(x, face.top()), lavender);
            QCOMPARE(image.pixel(x, face.bottom()), lavender);
        }
        for (int y = face.top(); y <= face.bottom(); ++y) {
            QCOMPARE(image.pixel(face.left(), y), lavender);
            QCOMPARE(image.pixel(face.right(), y), lavender);
        }

        // The gaps as laid out: 2040 twips to the left, 1440 above, 2100 to the right and
        // 150 below, on the screen's pixels.
        const auto gap = [ratio](int twips) { return twips / 15.0 * ratio; };
        QVERIFY(qAbs(outer.left() - gap(2040)) < 1);
        QVERIFY(qAbs(outer.top() - gap(1440)) < 1);
        QVERIFY2(qAbs(image.width() - 1 - outer.right() - gap(2100)) < 1.5,
                 qPrintable(QString::number(image.width() - 1 - outer.right())));
        QVERIFY2(qAbs(image.height() - 1 - outer.bottom() - gap(150)) < 1.5,
                 qPrintable(QString::number(image.height() - 1 - outer.bottom())));
    }

    void aboutBox_iconClearOfCreditsText_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::newRow("windowFont_narrowSpaces") << WindowFont::font();
        QTest::newRow("latinFont") << QFont(u"DejaVu Sans"_s, 9);
    }
    void aboutBox_iconClearOfCreditsText()
    {
        QFETCH(QFont, font);
        const FontForTest fontForTest(font);
        AboutBox box;
        auto *icon = box.findChild<Sprite *>(u"picIcon"_s);
        auto *credits = box.findChild<Sprite *>(u"Picture2"_s);
        QVERIFY(icon && credits);
        // The icon rides on the first line; in the credits' own pixels it covers this.
        box.timerTicked();
        QCOMPARE(icon->y(), credits->y());
        const int iconRight = icon->geometry().right() + 1 - credits->x();

        const QImage image = credits->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = image.devicePixelRatio();
        const QRect under(0, 0, qCeil(iconRight * ratio), qCeil(icon->height() * ratio));
        QCOMPARE(inkBox(image, under, isGreenInk), QRect());
        // The lines beside the icon are there, right of it.
        const QRect beside(QPoint(under.right() + 1, 0), QPoint(image.width() - 1, under.bottom()));
        QVERIFY(!inkBox(image, beside, isGreenInk).isEmpty());
    }
};

QTEST_MAIN(tst_ScaledLayout)
#include "tst_ScaledLayout.moc"
