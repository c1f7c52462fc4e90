/*
 * Checks the conversion from twips to pixels against hand-written pairs and against qRound() of
 * the exact quotient, then checks that rect and size convert each of their values.
 */
#include "Twips.h"

#include <QTest>

class tst_Twips : public QObject
{
    Q_OBJECT

private slots:
    void toPixels_roundsToNearest_data()
    {
        // With 15 twips to a pixel, as 4605 for 307 shows, no whole number of twips lies exactly
        // on a half: 7/15 is 0.47 and 8/15 is 0.53. The rows therefore sit close on either side of
        // it, for both signs.
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");

        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("whole pixels exact") << 4605 << 307;
        QTest::newRow("just under half a pixel, down") << 7 << 0;
        QTest::newRow("just over half a pixel, up") << 8 << 1;
        QTest::newRow("a step of 10 twips, up") << 10 << 1;
        QTest::newRow("one pixel and a bit, down") << 22 << 1;
        QTest::newRow("one pixel and more than half, up") << 23 << 2;
        QTest::newRow("negative, under half, toward zero") << -7 << 0;
        QTest::newRow("negative, over half, away from zero") << -8 << -1;
        QTest::newRow("negative whole pixels exact") << -1335 << -89;
        QTest::newRow("negative, one pixel and more than half") << -23 << -2;
    }
    void toPixels_roundsToNearest()
    {
        QFETCH(int, twips);
        QFETCH(int, pixels);

        QCOMPARE(Twips::toPixels(twips), pixels);
        // The same as rounding the exact quotient, both ways from zero.
        QCOMPARE(Twips::toPixels(twips), qRound(twips / double(Twips::PerPixel)));
    }

    void rectAndSize_convertEachValue()
    {
        QCOMPARE(Twips::rect(120, 120, 4455, 360), QRect(8, 8, 297, 24));
        QCOMPARE(Twips::size(4605, 2550), QSize(307, 170));
    }
};

QTEST_APPLESS_MAIN(tst_Twips)
#include "tst_Twips.moc"
