#include "TextWidthEstimator.h"

#include <QFontMetricsF>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_TextWidthEstimator : public QObject
{
    Q_OBJECT

private slots:
    void estimate_data();
    void estimate();
    void estimate_pastWidestUseful_data();
    void estimate_pastWidestUseful();
    void estimate_followsTheFont();
};

void tst_TextWidthEstimator::estimate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("budget"); // units laid out whole
    QTest::addColumn<bool>("rough");

    // Characters as wide alone as in a line: their sum, sure, however small the budget.
    QTest::newRow("ASCII") << u"(^_^)/ hello (T_T)"_s << qsizetype(0) << false;
    QTest::newRow("full-width and half-width kana")
        << u"ｷﾀ━━━━━━(ﾟ∀ﾟ)━━━━━━!!!! キタ━━(゜∀゜)━━"_s << qsizetype(0) << false;
    // A letter with its marks is one cluster; a mark alone would be drawn on a circle.
    const QString marks = u"e\u0301\u0323a\u0308 "_s.repeated(30);
    QTest::newRow("marks within the budget: laid out") << marks << qsizetype(65536) << false;
    QTest::newRow("marks past the budget: by clusters") << marks << qsizetype(0) << true;
    // Met once, a mark is still no character to add up alone.
    QTest::newRow("one kind of mark past the budget: by clusters")
        << u"e\u0301"_s.repeated(30) << qsizetype(0) << true;
    // An emoji's sequence, its skin tone and a flag's two letters are one cluster each,
    // never half a surrogate pair.
    QTest::newRow("emoji sequences past the budget: by clusters")
        << u"👨\u200D👩\u200D👧🇯🇵👍🏽 "_s.repeated(20) << qsizetype(0) << true;
}

// What the estimate gives is the width the line is laid out at, or from above and close
// to it where it is rough: the list then lays out the rows that could be widest.
void tst_TextWidthEstimator::estimate()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, budget);
    QFETCH(bool, rough);
    const QFont font;
    TextWidthEstimator estimator(font);
    const double laidOut = QFontMetricsF(font).horizontalAdvance(text);
    for (int round = 0; round < 2; ++round) {
        // The second round finds every unit already measured.
        estimator.startRanking(budget);
        const TextWidthEstimator::Estimate estimate = estimator.estimate(text);
        QCOMPARE(estimate.rough, rough);
        QCOMPARE(estimator.measure(text), laidOut);
        if (!rough && budget > 0) {
            QCOMPARE(estimate.width, laidOut);
        } else {
            // Kerning and joins only bring characters closer: never much below the line.
            QVERIFY2(estimate.width >= laidOut - 0.5 && estimate.width <= laidOut * 1.05 + 1,
                     qPrintable(u"estimate %1, laid out %2, round %3"_s.arg(estimate.width)
                                    .arg(laidOut)
                                    .arg(round)));
        }
    }
}

void tst_TextWidthEstimator::estimate_pastWidestUseful_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << u"W"_s.repeated(20000);
    QTest::newRow("marks") << u"e\u0301"_s.repeated(20000);
    QTest::newRow("marks after many plain characters") << u"W"_s.repeated(20000) + u"e\u0301"_s;
}

// A line wider than any screen is not laid out, which would take seconds.
void tst_TextWidthEstimator::estimate_pastWidestUseful()
{
    QFETCH(QString, text);
    TextWidthEstimator estimator{QFont()};
    estimator.startRanking(1 << 20);
    const TextWidthEstimator::Estimate estimate = estimator.estimate(text);
    QCOMPARE(estimate.width, TextWidthEstimator::WidestUseful);
    QCOMPARE(estimate.rough, false);
}

void tst_TextWidthEstimator::estimate_followsTheFont()
{
    QFont small;
    small.setPixelSize(12);
    QFont large = small;
    large.setPixelSize(36);
    const QString text = u"(^_^)/ (T_T) o(^-^)o"_s;
    TextWidthEstimator estimator(small);
    const double before = estimator.estimate(text).width;
    QCOMPARE(before, QFontMetricsF(small).horizontalAdvance(text));
    estimator.setFont(large);
    QCOMPARE(estimator.font(), large);
    const double after = estimator.estimate(text).width;
    QVERIFY2(after > 2.5 * before, qPrintable(u"%1 then %2"_s.arg(before).arg(after)));
    QCOMPARE(estimator.measure(text), QFontMetricsF(large).horizontalAdvance(text));
}

QTEST_MAIN(tst_TextWidthEstimator)
#include "tst_TextWidthEstimator.moc"
