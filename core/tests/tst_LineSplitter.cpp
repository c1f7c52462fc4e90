/*
 * Checks how LineSplitter divides raw bytes into lines at CR LF, CR alone and LF alone. The split
 * test compares three views of the same input: the contents from split, the positions from lines
 * and the answer of endsInsideLine. The scan test covers the variant that takes a line limit and
 * also reports which kinds of line end occur. Its result is checked against the table and then
 * against an unlimited call of lines.
 */
#include "LineSplitter.h"

#include <QTest>

class tst_LineSplitter : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void scan_data();
    void scan();
};

void tst_LineSplitter::split_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<bool>("endsInsideLine");
    // One number per line: 2 for CR LF, 1 for a lone CR or LF, 0 for a last line that is still
    // open.
    QTest::addColumn<QList<int>>("endSizes");

    // Empty input gives no line at all, not one empty line, and does not count as ending inside a
    // line.
    QTest::newRow("empty_noLines") << QByteArray() << QByteArrayList() << false << QList<int>();
    QTest::newRow("crLf_oneLine") << QByteArray("a\r\n") << QByteArrayList{"a"} << false
                                  << QList<int>{2};
    QTest::newRow("crAlone_endsLine")
        << QByteArray("a\rb\r") << QByteArrayList{"a", "b"} << false << QList<int>{1, 1};
    QTest::newRow("lfAlone_endsLine")
        << QByteArray("a\nb\n") << QByteArrayList{"a", "b"} << false << QList<int>{1, 1};
    QTest::newRow("mixedEnds") << QByteArray("a\r\nb\rc\nd\r\n")
                               << QByteArrayList{"a", "b", "c", "d"} << false
                               << QList<int>{2, 1, 1, 2};
    QTest::newRow("lastLineWithoutEnd_counts")
        << QByteArray("a\r\nb") << QByteArrayList{"a", "b"} << true << QList<int>{2, 0};
    QTest::newRow("emptyLinesKept")
        << QByteArray("\r\n\r\na\r\n\r\n") << QByteArrayList{"", "", "a", ""} << false
        << QList<int>{2, 2, 2, 2};
    // LF then CR is two line ends, not one.
    QTest::newRow("lfCr_twoLines")
        << QByteArray("a\n\rb") << QByteArrayList{"a", "", "b"} << true << QList<int>{1, 1, 0};
    // The first CR ends "a" by itself, because only a CR directly before an LF pairs with it. The
    // pair then closes an empty line.
    QTest::newRow("crCrLf_twoLines")
        << QByteArray("a\r\r\n") << QByteArrayList{"a", ""} << false << QList<int>{1, 2};
    // The lengths are given because QByteArray would otherwise stop at the NUL and drop the rest
    // of the literal.
    QTest::newRow("nulInsideLine")
        << QByteArray("a\0b\r\n", 5) << QByteArrayList{QByteArray("a\0b", 3)} << false
        << QList<int>{2};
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
    // Where the next line has to start. For "a\r\nb" it goes from 0 to 3 and then to 4, the size
    // of the input.
    qsizetype at = 0;
    for (const LineSplitter::Line &line : LineSplitter::lines(bytes)) {
        QCOMPARE(line.start, at);
        // endSizes has one item per line already checked, so its size is the index of the current
        // line.
        QCOMPARE(bytes.sliced(line.start, line.size), actual[endSizes.size()]);
        endSizes.append(int(line.endSize));
        at = line.end();
    }
    // Catches a tail that no line covers, which the checks inside the loop cannot see.
    QCOMPARE(at, bytes.size());
    QTEST(endSizes, "endSizes");
}

void tst_LineSplitter::scan_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("maxLines");
    QTest::addColumn<QList<int>>("starts"); // of the lines kept, empty lines skipped
    QTest::addColumn<bool>("anyCr");
    QTest::addColumn<bool>("anyLf");

    const qsizetype none = LineSplitter::NoLimit;
    // The empty line at offset 3 is skipped, so the starts go from 0 straight to 5 and 7.
    QTest::newRow("no limit: every line")
        << QByteArray("a\r\n\r\nb\nc") << none << QList<int>{0, 5, 7} << true << true;
    QTest::newRow("limit reached: stops there")
        << QByteArray("a\nb\nc\n") << qsizetype(2) << QList<int>{0, 2} << false << true;
    QTest::newRow("limit on an open last line")
        << QByteArray("a\nb") << qsizetype(1) << QList<int>{0} << false << true;
    QTest::newRow("limit just above the lines: all of them")
        << QByteArray("a\nb") << qsizetype(3) << QList<int>{0, 2} << false << true;
    // The three line feeds in front do not use up the limit of 1, so "a" at offset 3 is still
    // found.
    QTest::newRow("empty lines count for no limit")
        << QByteArray("\n\n\na\n\n\nb") << qsizetype(1) << QList<int>{3} << false << true;
    // Nothing is kept, yet the LF is still reported.
    QTest::newRow("limit 0: no line")
        << QByteArray("a\n") << qsizetype(0) << QList<int>() << false << true;
    // The kinds of line end are the whole bytes', however early the lines stop.
    QTest::newRow("a CR after the limit still counts")
        << QByteArray("a\nb\nc\r") << qsizetype(1) << QList<int>{0} << true << true;
    QTest::newRow("CR alone") << QByteArray("a\rb") << none << QList<int>{0, 2} << true << false;
    QTest::newRow("no line end") << QByteArray("ab") << none << QList<int>{0} << false << false;
}

void tst_LineSplitter::scan()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, maxLines);
    // Empty lines are skipped here and in the comparison below; the two calls have to agree on
    // that, or the lists would not match.
    const LineSplitter::Scan scanned =
        LineSplitter::scan(bytes, LineSplitter::Empty::Skip, maxLines);
    QList<int> starts;
    for (const LineSplitter::Line &line : scanned.lines)
        starts.append(int(line.start));
    QTEST(starts, "starts");
    QTEST(scanned.anyCr, "anyCr");
    QTEST(scanned.anyLf, "anyLf");
    // Every line kept is as the split without a limit has it.
    const QList<LineSplitter::Line> all = LineSplitter::lines(bytes, LineSplitter::Empty::Skip);
    // A limited scan must keep a prefix of the full list. Its length was settled by the comparison
    // of starts above, so this adds the sizes and line ends.
    QCOMPARE(scanned.lines, all.first(scanned.lines.size()));
}

QTEST_APPLESS_MAIN(tst_LineSplitter)
#include "tst_LineSplitter.moc"
