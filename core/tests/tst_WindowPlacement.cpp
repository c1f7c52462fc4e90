#include "WindowPlacement.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The main window's outer frame, in device-independent pixels.
constexpr QSize Window(313, 240);
const QRect Screen(0, 0, 1280, 1024);

QRect at(int x, int y)
{
    return QRect(QPoint(x, y), Window);
}

} // namespace

class tst_WindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void reachablePosition_data();
    void reachablePosition();
};

void tst_WindowPlacement::reachablePosition_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QPoint>("expected");

    const QList<QRect> one{Screen};
    // A second monitor to the right of the first, a little lower and smaller.
    const QList<QRect> two{Screen, QRect(1280, 100, 1024, 768)};
    const int right = 1280 - Window.width();
    const int bottom = 1024 - Window.height();

    QTest::newRow("wholly on the screen: stays") << at(300, 200) << one << QPoint(300, 200);
    QTest::newRow("top-left corner: stays") << at(0, 0) << one << QPoint(0, 0);
    QTest::newRow("parked partly off the left edge: stays")
        << at(-150, 40) << one << QPoint(-150, 40);
    QTest::newRow("parked partly off the top edge: stays")
        << at(20, -100) << one << QPoint(20, -100);
    QTest::newRow("parked partly off the bottom right corner: stays")
        << at(1280 - 100, 1024 - 50) << one << QPoint(1280 - 100, 1024 - 50);
    QTest::newRow("29 pixels of its width on the screen: brought back")
        << at(1280 - 29, 300) << one << QPoint(right, 300);
    QTest::newRow("49 pixels of its height on the screen: brought back")
        << at(500, 1024 - 49) << one << QPoint(500, bottom);
    QTest::newRow("all but 40 pixels off the top: brought down")
        << at(500, -200) << one << QPoint(500, 0);
    QTest::newRow("left of a monitor that is gone: onto the screen")
        << at(2000, 300) << one << QPoint(right, 300);
    QTest::newRow("far above and left of the screen: its corner")
        << at(-5000, -5000) << one << QPoint(0, 0);
    QTest::newRow("far below: onto the bottom edge") << at(400, 9000) << one << QPoint(400, bottom);
    QTest::newRow("position from another scale, past the screen's end")
        << at(2 * 1280 - 400, 2 * 1024 - 300) << one << QPoint(right, bottom);

    QTest::newRow("on the second monitor: stays") << at(1500, 400) << two << QPoint(1500, 400);
    QTest::newRow("across the two monitors' seam: stays")
        << at(1200, 400) << two << QPoint(1200, 400);
    QTest::newRow("beyond the second monitor: onto it")
        << at(3000, 400) << two << QPoint(1280 + 1024 - Window.width(), 400);
    QTest::newRow("above the second monitor, nearer it than the first: onto it")
        << at(1800, -300) << two << QPoint(1800, 100);
    QTest::newRow("just off the first monitor's right edge, above the second: onto the first")
        << at(1300, -200) << two << QPoint(right, 0);
    QTest::newRow("equally near both: onto the primary")
        << at(1280 - Window.width() / 2, 1500) << QList<QRect>{Screen, QRect(1280, 0, 1280, 1024)}
        << QPoint(right, bottom);

    // A panel along the top: the available area starts below it.
    const QList<QRect> panelled{QRect(0, 30, 1280, 994)};
    QTest::newRow("under a panel, partly behind it: stays") << at(0, 0) << panelled << QPoint(0, 0);
    QTest::newRow("all but 20 pixels behind the panel: below it")
        << at(100, 30 - Window.height() + 20) << panelled << QPoint(100, 30);
    QTest::newRow("screen smaller than the window: its corner")
        << at(700, 700) << QList<QRect>{QRect(0, 0, 200, 150)} << QPoint(0, 0);
    QTest::newRow("no screen known: stays")
        << at(2000, 3000) << QList<QRect>{} << QPoint(2000, 3000);
}

void tst_WindowPlacement::reachablePosition()
{
    QFETCH(QRect, frame);
    QFETCH(QList<QRect>, screens);
    QFETCH(QPoint, expected);

    const QPoint position = WindowPlacement::reachablePosition(frame, screens);
    QCOMPARE(position, expected);
    if (!screens.isEmpty())
        QVERIFY(WindowPlacement::isWithinReach(QRect(position, frame.size()), screens));
}

QTEST_GUILESS_MAIN(tst_WindowPlacement)
#include "tst_WindowPlacement.moc"
