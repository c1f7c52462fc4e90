#include "LineSplitter.h"

#include <QTest>

class tst_LineSplitter : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
};

void tst_LineSplitter::split_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<bool>("endsInsideLine");

    QTest::newRow("empty_noLines") << QByteArray() << QByteArrayList() << false;
    QTest::newRow("crLf_oneLine") << QByteArray("a\r\n") << QByteArrayList{"a"} << false;
    QTest::newRow("crAlone_endsLine") << QByteArray("a\rb\r") << QByteArrayList{"a", "b"} << false;
    QTest::newRow("lfAlone_endsLine") << QByteArray("a\nb\n") << QByteArrayList{"a", "b"} << false;
    QTest::newRow("mixedEnds") << QByteArray("a\r\nb\rc\nd\r\n")
                               << QByteArrayList{"a", "b", "c", "d"} << false;
    QTest::newRow("lastLineWithoutEnd_counts")
        << QByteArray("a\r\nb") << QByteArrayList{"a", "b"} << true;
    QTest::newRow("emptyLinesKept") << QByteArray("\r\n\r\na\r\n\r\n")
                                    << QByteArrayList{"", "", "a", ""} << false;
    // LF then CR is two line ends, not one.
    QTest::newRow("lfCr_twoLines") << QByteArray("a\n\rb") << QByteArrayList{"a", "", "b"} << true;
    QTest::newRow("crCrLf_twoLines") << QByteArray("a\r\r\n") << QByteArrayList{"a", ""} << false;
    QTest::newRow("nulInsideLine") << QByteArray("a\0b\r\n", 5) << QByteArrayList{QByteArray("a\0b", 3)}
                                   << false;
}

void tst_LineSplitter::split()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, lines);
    QFETCH(bool, endsInsideLine);

    QByteArrayList actual;
    for (const QByteArrayView line : LineSplitter::split(bytes))
        actual.append(line.toByteArray());
    QCOMPARE(actual, lines);
    QCOMPARE(LineSplitter::endsInsideLine(bytes), endsInsideLine);
}

QTEST_APPLESS_MAIN(tst_LineSplitter)
#include "tst_LineSplitter.moc"
