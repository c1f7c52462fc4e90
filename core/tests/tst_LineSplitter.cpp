/*
 * Feeds the same bytes to both forms of the splitter, the one that gives bare line contents and
 * the one that gives positions and line-end sizes, and checks that they agree. CR LF, CR alone and
 * LF alone each end a line, and text after the last line end counts as a line too.
 */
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
    // One number for each line: 2 for CR LF, 1 for a single CR or LF, 0 for a last line without an
    // end.
    QTest::addColumn<QList<int>>("endSizes");

    QTest::newRow("empty_noLines") << QByteArray() << QByteArrayList() << false << QList<int>();
    QTest::newRow("crLf_oneLine") << QByteArray("a\r\n") << QByteArrayList{"a"} << false << QList<int>{2};
    QTest::newRow("crAlone_endsLine") << QByteArray("a\rb\r") << QByteArrayList{"a", "b"} << false << QList<int>{1, 1};
    QTest::newRow("lfAlone_endsLine") << QByteArray("a\nb\n") << QByteArrayList{"a", "b"} << false << QList<int>{1, 1};
    QTest::newRow("mixedEnds") << QByteArray("a\r\nb\rc\nd\r\n")
                               << QByteArrayList{"a", "b", "c", "d"} << false << QList<int>{2, 1, 1, 2};
    QTest::newRow("lastLineWithoutEnd_counts")
        << QByteArray("a\r\nb") << QByteArrayList{"a", "b"} << true << QList<int>{2, 0};
    QTest::newRow("emptyLinesKept") << QByteArray("\r\n\r\na\r\n\r\n")
                                    << QByteArrayList{"", "", "a", ""} << false << QList<int>{2, 2, 2, 2};
    // LF then CR is two line ends, not one.
    QTest::newRow("lfCr_twoLines") << QByteArray("a\n\rb") << QByteArrayList{"a", "", "b"} << true << QList<int>{1, 1, 0};
    // The first CR ends "a" by itself; the second pairs with the LF and ends an empty line.
    QTest::newRow("crCrLf_twoLines") << QByteArray("a\r\r\n") << QByteArrayList{"a", ""} << false << QList<int>{1, 2};
    // The length is given because the text would otherwise stop at the NUL.
    QTest::newRow("nulInsideLine") << QByteArray("a\0b\r\n", 5) << QByteArrayList{QByteArray("a\0b", 3)}
                                   << false << QList<int>{2};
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

    // The same lines with their line ends, end to end over the whole input.
    QList<int> endSizes;
    // Where the next line must start. For "a\r\nb" it goes from 0 to 3 and then to 4, the size of
    // the input.
    qsizetype at = 0;
    for (const LineSplitter::Line &line : LineSplitter::lines(bytes)) {
        QCOMPARE(line.start, at);
        // One size is added per line, after this check, so the count so far is the current line's
        // index.
        QCOMPARE(bytes.sliced(line.start, line.size), actual[endSizes.size()]);
        endSizes.append(int(line.endSize));
        at = line.end();
    }
    // Catches bytes left over after the last line; empty input passes with 0.
    QCOMPARE(at, bytes.size());
    QTEST(endSizes, "endSizes");
}

QTEST_APPLESS_MAIN(tst_LineSplitter)
#include "tst_LineSplitter.moc"
