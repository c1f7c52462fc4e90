/*
 * Drives the About box through its tick slot, its children's signals and real key and mouse
 * events, then compares its positions in twips, its widget geometry and its pixels with computed
 * values. Each test makes its own box and finds the children by object name through AboutParts, so
 * no state passes between tests. Many tests call timerTicked() directly: the running timer can add
 * no tick of its own while the event loop stands still, so the count is exact. A test that lets
 * the event loop run and needs a fixed position must stop the timer first.
 */
#include "AboutBox.h"

#include "AppIcon.h"
#include "Sprite.h"
#include "SpriteFrame.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A twip is 1/1440 inch, so a pixel at 96 dots per inch is 15 twips. A tick of 10 twips is
// therefore less than a pixel, and some ticks leave the widgets where they were.
constexpr int TwipsPerPixel = 15;

// Borrowed pointers to the box's children. The box owns them, so this must not be used after the
// box is gone.
struct AboutParts {
    explicit AboutParts(AboutBox &box)
        : timer(box.findChild<QTimer *>(u"Timer1"_s))
        , ok(box.findChild<QPushButton *>(u"cmdOK"_s))
        , backdrop(box.findChild<SpriteFrame *>(u"Picture1"_s))
        , icon(box.findChild<Sprite *>(u"picIcon"_s))
        , credits(box.findChild<Sprite *>(u"Picture2"_s))
    {
    }

    // findChild() gives null when the name or the type does not match. Checking this before the
    // first use makes a renamed child fail the test instead of crashing it.
    bool complete() const { return timer && ok && backdrop && icon && credits; }

    // A child's top edge in the backdrop's inner coordinates, in twips.
    int innerTopTwips(const Sprite *child) const
    {
        // y() counts from the backdrop's outer edge, so the frame is taken off first. With a frame
        // of 2 pixels, a child at y 18 gives (18 - 2) * 15 = 240.
        return (child->y() - backdrop->contentsRect().top()) * TwipsPerPixel;
    }

    QTimer *timer;
    QPushButton *ok;
    SpriteFrame *backdrop;
    Sprite *icon;
    Sprite *credits;
};

// Counts the paint events that reach one widget, which tells a repaint of that widget from a
// repaint elsewhere in the window.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }

    int count = 0;
    // Off while the test renders the window itself.
    bool counting = true;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (counting && event->type() == QEvent::Paint)
            ++count;
        // False passes the event on, so the watched widget still paints itself.
        return false;
    }
};

// What the window shows: its backing store, as the repaints since it was shown left it.
QImage onScreen(QWidget &window)
{
    // Both renders end up as RGB32 because QImage's == takes images of different formats as
    // unequal.
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The window drawn afresh from its present state.
QImage drawnAfresh(QWidget &window)
{
    // grab() makes the window and its children paint, so it also raises the count of a
    // PaintCounter that is left counting.
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Looks for one exact match, so the blended pixels at the edges of smoothed text do not count. The
// area must lie inside the image, since pixel() has no valid answer outside it.
bool hasColour(const QImage &image, const QRect &area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills the table for the slot it
// is named after, which then runs once for each row.
class tst_AboutBox : public QObject
{
    Q_OBJECT

private slots:
    void open_creditsWaitBelowBackdrop();
    void tick_raisesCreditsTenTwipsWithIcon_data();
    void tick_raisesCreditsTenTwipsWithIcon();
    void tick_atTopEdge_movesOnceMoreThenStartsBelow_data();
    void tick_atTopEdge_movesOnceMoreThenStartsBelow();
    void scrolling_redrawsWhatMovedAndLeavesOkButtonAlone();
    void pauseThenResume_goesOnFromSamePlace_data();
    void pauseThenResume_goesOnFromSamePlace();
    void mouseClick_togglesOnlyOnCreditsAndBackdrop_data();
    void mouseClick_togglesOnlyOnCreditsAndBackdrop();
    void key_closesBox_data();
    void key_closesBox();
    void okButton_closesBox();
    void secondBox_startsFromBelowAgain();
    void credits_nameVersionAndMakerLines();
    void credits_drawnOnceWithEveryLineVisible();
    void icon_showsCompiledInAppIcon();
    void colours_holdUnderEveryStyle_data();
    void colours_holdUnderEveryStyle();
};

// The box is not shown by the test, so all this must hold from construction alone.
void tst_AboutBox::open_creditsWaitBelowBackdrop()
{
    AboutBox box;
    AboutParts parts(box);
    QVERIFY(parts.complete());

    QCOMPARE(box.creditsTopTwips(), box.backdropInnerHeightTwips());
    QCOMPARE(parts.innerTopTwips(parts.credits), box.backdropInnerHeightTwips());
    QVERIFY(parts.credits->isVisible());
    // The credits are out of sight because they lie below the inner area, not because they are
    // hidden.
    QVERIFY(!parts.backdrop->contentsRect().intersects(parts.credits->geometry()));

    // Centred in the backdrop; the icon waits at its first place until a tick.
    const QRect inner = parts.backdrop->contentsRect();
    QCOMPARE(parts.credits->x() - inner.left(), (inner.width() - parts.credits->width()) / 2);
    // 240 twips are 16 pixels. The icon does not share the credits' position until the first tick.
    QCOMPARE(box.iconTopTwips(), 240);
    QCOMPARE(parts.innerTopTwips(parts.icon), 240);

    QVERIFY(parts.timer->isActive());
    QCOMPARE(parts.timer->interval(), 10);
    // 5520 by 1935 twips come to 368 by 129 pixels.
    QCOMPARE(box.size(), QSize(5520 / TwipsPerPixel, 1935 / TwipsPerPixel));
    QCOMPARE(box.windowTitle(), u"ﾊﾞｰｼﾞｮﾝ情報"_s);
    QVERIFY(!box.windowIcon().isNull());
}

void tst_AboutBox::tick_raisesCreditsTenTwipsWithIcon_data()
{
    QTest::addColumn<int>("ticks");
    QTest::newRow("oneTick") << 1;
    QTest::newRow("threeTicks_notOnPixelGrid") << 3;
    QTest::newRow("hundredTicks") << 100;
}

// The first tick takes the icon from 240 to the credits' new top, and from then on both share one
// value. That is why a single expected number serves for both, even after one tick.
void tst_AboutBox::tick_raisesCreditsTenTwipsWithIcon()
{
    QFETCH(int, ticks);
    AboutBox box;
    AboutParts parts(box);
    QVERIFY(parts.complete());
    const int iconLeft = parts.icon->x();

    for (int i = 0; i < ticks; ++i)
        box.timerTicked();

    // The position is kept in twips, so nothing is lost to rounding: 100 ticks are exactly 1000
    // twips. Whole-pixel steps would drift away from this value.
    const int expected = box.backdropInnerHeightTwips() - 10 * ticks;
    QCOMPARE(box.creditsTopTwips(), expected);
    QCOMPARE(box.iconTopTwips(), expected);
    // The widgets follow to the nearest pixel.
    QVERIFY(qAbs(parts.innerTopTwips(parts.credits) - expected) <= TwipsPerPixel / 2);
    // Credits and icon must round to the same pixel, or they would jitter against each other while
    // rising. The icon's left edge stays put.
    QCOMPARE(parts.icon->y(), parts.credits->y());
    QCOMPARE(parts.icon->x(), iconLeft);
}

void tst_AboutBox::tick_atTopEdge_movesOnceMoreThenStartsBelow_data()
{
    QTest::addColumn<int>("ticksPastTopEdge");
    QTest::addColumn<bool>("startsBelow");
    QTest::newRow("exactlyMinusHeight_movesOnceMore") << 1 << false;
    QTest::newRow("pastMinusHeight_startsBelowAgain") << 2 << true;
}

// The check for starting again is strict: a top of exactly minus the height still moves on. With a
// height of 1200, the top goes from -1200 to -1210 on the next tick, and the tick after that puts
// it back at the backdrop's inner height.
void tst_AboutBox::tick_atTopEdge_movesOnceMoreThenStartsBelow()
{
    QFETCH(int, ticksPastTopEdge);
    QFETCH(bool, startsBelow);
    AboutBox box;
    const int height = box.creditsHeightTwips();
    const int travel = box.backdropInnerHeightTwips() + height;
    QCOMPARE(travel % 10, 0); // so the credits do land on minus their height

    // With an inner height of 1500 and credits of 1200, this would be 2700 / 10 = 270 ticks, from
    // 1500 down to -1200.
    for (int i = 0; i < travel / 10; ++i)
        box.timerTicked();
    QCOMPARE(box.creditsTopTwips(), -height);

    for (int i = 0; i < ticksPastTopEdge; ++i)
        box.timerTicked();

    const int expected = startsBelow ? box.backdropInnerHeightTwips() : -height - 10;
    QCOMPARE(box.creditsTopTwips(), expected);
    QCOMPARE(box.iconTopTwips(), expected);
}

// Moves the credits by hand and, after each move that can be seen, compares the screen with a
// fresh render. Any difference means that a part which changed was not repainted.
void tst_AboutBox::scrolling_redrawsWhatMovedAndLeavesOkButtonAlone()
{
    AboutBox box;
    AboutParts parts(box);
    QVERIFY(parts.complete());
    // The waits below run the event loop, where a live timer would add ticks between the two
    // images being compared.
    parts.timer->stop();
    PaintCounter backdropPaints(parts.backdrop);
    PaintCounter okPaints(parts.ok);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The first paints must be over before the button's count is set to zero, or they would be
    // taken for repaints caused by scrolling.
    QTRY_VERIFY(okPaints.count > 0 && backdropPaints.count > 0);
    QTRY_COMPARE(onScreen(box), drawnAfresh(box));
    okPaints.count = 0;

    // The backdrop's sunken border, which the credits pass under as they come and go.
    const QRect outer = parts.backdrop->geometry();
    // contentsRect() is in the backdrop's own coordinates, so it is moved to the window's before
    // it is cut out of the outer rectangle. What remains is the frame alone.
    const QRegion border =
        QRegion(outer) - parts.backdrop->contentsRect().translated(outer.topLeft());
    const auto borderPixels = [&](const QImage &image) {
        QList<QRgb> pixels;
        // The region yields its rectangles in the same order each time, so two lists from the same
        // region can be compared pixel by pixel.
        for (const QRect &band : border)
            for (int y = band.top(); y <= band.bottom(); ++y)
                for (int x = band.left(); x <= band.right(); ++x)
                    pixels.append(image.pixel(x, y));
        return pixels;
    };
    const QList<QRgb> intactBorder = borderPixels(onScreen(box));

    // One whole pass: in from below, across the button, out at the top, and in again.
    const QRect inner = parts.backdrop->contentsRect();
    // The pass ends with the top at minus the height. Of the three extra ticks, the first goes 10
    // twips further, the second starts again below and the third rises by 10, which gives the
    // position checked after the loop.
    const int ticks = (box.backdropInnerHeightTwips() + box.creditsHeightTwips()) / 10 + 3;
    for (int tick = 1; tick <= ticks; ++tick) {
        const QRect before = parts.credits->geometry();
        box.timerTicked();
        const QRect after = parts.credits->geometry();
        // A tick that leaves the credits on the same pixel, or moves them wholly out of view,
        // cannot be relied on to bring a repaint, and waiting for one could run into the deadline.
        if (after == before || !(before.intersects(inner) || after.intersects(inner)))
            continue;

        // A repaint asked for with update() comes when the event loop runs, so a count read after
        // the tick but before the wait does not miss it.
        const int painted = backdropPaints.count;
        const QDeadlineTimer deadline(5000);
        while (backdropPaints.count == painted && !deadline.hasExpired())
            QTest::qWait(1);
        QVERIFY2(backdropPaints.count > painted, qPrintable(u"tick %1"_s.arg(tick)));
        // Rendering the window afresh paints the button too, and that must not count as a repaint
        // caused by scrolling.
        okPaints.counting = false;
        const QImage fresh = drawnAfresh(box);
        okPaints.counting = true;
        QVERIFY2(onScreen(box) == fresh, qPrintable(u"tick %1"_s.arg(tick)));
        // The screen has just been found equal to this render, so the check of the border holds
        // for both.
        QVERIFY2(borderPixels(fresh) == intactBorder, qPrintable(u"tick %1"_s.arg(tick)));
    }
    QCOMPARE(box.creditsTopTwips(), box.backdropInnerHeightTwips() - 10);
    QCOMPARE(okPaints.count, 0);
}

void tst_AboutBox::pauseThenResume_goesOnFromSamePlace_data()
{
    QTest::addColumn<bool>("onCredits");
    QTest::newRow("clickOnCredits") << true;
    QTest::newRow("clickOnBackdrop") << false;
}

// Pausing must keep the position, and resuming must go on from it instead of starting below again.
void tst_AboutBox::pauseThenResume_goesOnFromSamePlace()
{
    QFETCH(bool, onCredits);
    AboutBox box;
    AboutParts parts(box);
    QVERIFY(parts.complete());
    // Each through its own connection, as its clicks come.
    auto click = [&] {
        if (onCredits)
            emit parts.credits->clicked();
        else
            emit parts.backdrop->clicked();
    };

    for (int i = 0; i < 7; ++i)
        box.timerTicked();
    const int pausedAt = box.creditsTopTwips();

    click();
    QVERIFY(!parts.timer->isActive());
    QCOMPARE(box.creditsTopTwips(), pausedAt);

    click();
    QVERIFY(parts.timer->isActive());
    // The timer runs again, but the event loop has not, so the position is still the paused one.
    // The next tick is made by hand.
    QCOMPARE(box.creditsTopTwips(), pausedAt);
    box.timerTicked();
    QCOMPARE(box.creditsTopTwips(), pausedAt - 10);
}

void tst_AboutBox::mouseClick_togglesOnlyOnCreditsAndBackdrop_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("credits_toggle") << u"Picture2"_s << true;
    QTest::newRow("backdrop_toggles") << u"Picture1"_s << true;
    QTest::newRow("icon_doesNothing") << u"picIcon"_s << false;
}

void tst_AboutBox::mouseClick_togglesOnlyOnCreditsAndBackdrop()
{
    QFETCH(QString, target);
    QFETCH(bool, toggles);
    AboutBox box;
    AboutParts parts(box);
    QVERIFY(parts.complete());
    // Stopped, so the credits stay under the pointer; the clicks start it again.
    for (int i = 0; i < 60; ++i)
        box.timerTicked();
    // Sixty ticks have raised the credits by 600 twips, or 40 pixels. This call then stops the
    // timer, which is running from construction on.
    box.toggleScrolling();
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    // A corner of the backdrop that neither inner box nor the button covers.
    QPoint where(6, 6);
    // For the backdrop the corner point stands. The other two targets are Sprites and get a point
    // of their own.
    if (target != u"Picture1"_s) {
        auto *sprite = box.findChild<Sprite *>(target);
        QVERIFY(sprite);
        // Where the credits show, clear of the icon; or the icon's middle.
        where = sprite == parts.credits
            ? QPoint(parts.icon->geometry().right() + 10, parts.credits->y() + 4)
            : sprite->geometry().center();
        // The icon lies over the credits, so this makes sure the point belongs to the target and
        // not to its neighbour.
        QCOMPARE(parts.backdrop->spriteAt(where), sprite);
    }
    // Through the window, as the pointer's clicks come, so the widget under the
    // pointer is found the way it is for real.
    const QPoint inWindow = parts.backdrop->mapTo(&box, where);
    // The button would take a click that landed on it, and the test would then say nothing about
    // the backdrop.
    QVERIFY(!parts.ok->geometry().contains(inWindow));
    QWindow *window = box.windowHandle();

    QTest::mouseClick(window, Qt::LeftButton, {}, inWindow);
    // The timer was stopped, so a target that toggles has it running now, while the icon leaves it
    // stopped.
    QCOMPARE(parts.timer->isActive(), toggles);

    // The credits may have begun to rise since the first click. The point lies 4 pixels below
    // their top edge, so rising only brings it deeper inside them.
    QTest::mouseClick(window, Qt::LeftButton, {}, inWindow);
    QVERIFY(!parts.timer->isActive());

    // A right click is no click, and a double click is one.
    QTest::mouseClick(window, Qt::RightButton, {}, inWindow);
    QVERIFY(!parts.timer->isActive());
    QTest::mouseDClick(window, Qt::LeftButton, {}, inWindow);
    // A double click has two presses. If both toggled, the timer would end up stopped as before,
    // so a running timer shows that it counted once.
    QCOMPARE(parts.timer->isActive(), toggles);
}

void tst_AboutBox::key_closesBox_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("return") << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("keypadEnter") << int(Qt::Key_Enter) << int(QDialog::Accepted);
    QTest::newRow("escape") << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

// The key is sent to the OK button, which must have the focus as soon as the box opens, because
// that is where a real key press would go.
void tst_AboutBox::key_closesBox()
{
    QFETCH(int, key);
    QFETCH(int, result);
    AboutBox box;
    AboutParts parts(box);
    QVERIFY(parts.complete());
    box.setResult(-1);
    // open() returns at once, unlike exec(), so the test can go on to send the key.
    box.open();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.focusWidget(), parts.ok);

    QTest::keyClick(parts.ok, Qt::Key(key));

    QTRY_VERIFY(!box.isVisible());
    QCOMPARE(box.result(), result);
}

void tst_AboutBox::okButton_closesBox()
{
    AboutBox box;
    AboutParts parts(box);
    QVERIFY(parts.complete());
    box.open();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QTest::mouseClick(parts.ok, Qt::LeftButton);

    QTRY_VERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Accepted));
}

// The first box is moved on by 500 twips, closed and destroyed before the second is made. A
// position kept outside the object would show up in the second box.
void tst_AboutBox::secondBox_startsFromBelowAgain()
{
    {
        AboutBox first;
        for (int i = 0; i < 50; ++i)
            first.timerTicked();
        first.okClicked();
        QVERIFY(!first.isVisible());
    }
    AboutBox second;
    QCOMPARE(second.creditsTopTwips(), second.backdropInnerHeightTwips());
    QCOMPARE(second.iconTopTwips(), 240);
}

void tst_AboutBox::credits_nameVersionAndMakerLines()
{
    AboutBox box;
    // Lines are parted by a carriage return alone. With CR LF, the line feed would stay at the
    // start of the next line and fail the last check.
    const QStringList lines = box.credits().split(u'\r');
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], QString(19, u' ') + u"かおぴた Ver3.0"_s);
    QVERIFY(lines[1].startsWith(QString(17, u' ')));
    QVERIFY(lines[2].startsWith(QString(20, u' ')));
    QVERIFY(lines[3].startsWith(u"E-Mail: "_s));
    QVERIFY(lines[4].startsWith(u"URL: "_s));
    for (const QString &line : lines)
        QVERIFY2(!line.trimmed().isEmpty() && !line.contains(u'\n'), qPrintable(line));
}

void tst_AboutBox::credits_drawnOnceWithEveryLineVisible()
{
    AboutBox box;
    AboutParts parts(box);
    QVERIFY(parts.complete());
    const QPixmap drawn = parts.credits->pixmap();
    QVERIFY(!drawn.isNull());

    for (int i = 0; i < 40; ++i)
        box.timerTicked();
    // A pixmap's cache key changes when its content does, so an equal key means that scrolled
    // credits are moved and not drawn again.
    QCOMPARE(parts.credits->pixmap().cacheKey(), drawn.cacheKey());

    // Bold, green on black, and no line cut off at the bottom.
    QVERIFY(parts.credits->font().bold());
    QCOMPARE(parts.credits->font().pointSize(), 12);
    const QImage image = drawn.toImage().convertToFormat(QImage::Format_RGB32);
    // Font metrics are in logical pixels and the image is in device pixels, hence the ratio. At a
    // ratio of 2, a spacing of 20 becomes 40.
    const int lineHeight =
        int(QFontMetrics(parts.credits->font()).lineSpacing() * image.devicePixelRatio());
    const int lineCount = int(box.credits().split(u'\r').size());
    // This also keeps the bands below inside the image, as hasColour() needs.
    QVERIFY(image.height() >= lineHeight * lineCount);
    for (int i = 0; i < lineCount; ++i) {
        const QRect band(0, i * lineHeight, image.width(), lineHeight);
        QVERIFY2(hasColour(image, band, qRgb(0x00, 0xFF, 0x00)), qPrintable(QString::number(i)));
    }
    QCOMPARE(image.pixel(image.width() - 1, image.height() - 1), qRgb(0, 0, 0));
}

void tst_AboutBox::icon_showsCompiledInAppIcon()
{
    const QList<QSize> sizes = AppIcon::icon().availableSizes();
    for (const int size : {16, 32, 48})
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));

    AboutBox box;
    AboutParts parts(box);
    QVERIFY(parts.complete());
    QCOMPARE(parts.icon->size(), QSize(32, 32));
    // ARGB32 keeps the alpha that the corner check needs; RGB32 would drop it.
    const QImage icon = parts.icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!icon.isNull());
    // The face's yellow at its middle, between the eyes and the mouth.
    const QColor middle = icon.pixelColor(icon.width() / 2, icon.height() / 2);
    // Ranges instead of one exact colour leave room for the blending that scaling brings.
    QVERIFY2(middle.red() > 200 && middle.green() > 180 && middle.blue() < 100,
             qPrintable(middle.name()));
    QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
}

void tst_AboutBox::colours_holdUnderEveryStyle_data()
{
    QTest::addColumn<QString>("style");
    for (const QString &key : QStyleFactory::keys())
        QTest::newRow(qPrintable(key)) << key;
}

// Samples one point of the button and one of the backdrop under each style the platform offers,
// since a style may paint controls in colours of its own.
void tst_AboutBox::colours_holdUnderEveryStyle()
{
    QFETCH(QString, style);
    // The name is kept, not the pointer, because QApplication deletes the old style when a new one
    // is set.
    const QString before = QApplication::style()->name();
    QApplication::setStyle(style);
    // Runs even when a failed check leaves the test early. The box is declared later, so it is
    // destroyed before the style changes back.
    auto restore = qScopeGuard([&] { QApplication::setStyle(before); });

    AboutBox box;
    AboutParts parts(box);
    QVERIFY(parts.complete());
    parts.timer->stop();
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    const QImage button = parts.ok->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint inside(button.width() / 8, button.height() / 2);
    QCOMPARE(QColor(button.pixel(inside)), QColor(0xC0, 0xC0, 0xFF));

    const QImage backdrop = parts.backdrop->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = backdrop.devicePixelRatio();
    // The point is given in logical pixels and scaled to the image's device pixels.
    QCOMPARE(QColor(backdrop.pixel(QPoint(6, 6) * ratio)), QColor(0, 0, 0));
}

QTEST_MAIN(tst_AboutBox)
#include "tst_AboutBox.moc"
