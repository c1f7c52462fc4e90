/*
 * Checks the text that ImeDictionary builds up word by word and the counts it keeps of words
 * written and left out. A new dictionary already holds one comment line, which the first test
 * examines and wordLines strips for the others. Each row of the table feeds a list of words to a
 * fresh dictionary, then compares the lines, the return values of add and both counters. The rows
 * cover the separators, the limit of 300 UTF-8 bytes, repeats and the different treatment of
 * comments.
 */
#include "ImeDictionary.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A text of this many UTF-8 bytes: `prefix`, then as many of `fill` as it takes.
QString ofBytes(qsizetype bytes, const QString &fill = u"a"_s, const QString &prefix = {})
{
    // Stops before the fill would exceed the size, so the result falls short when the fill does
    // not divide it: three-byte characters reach 300 bytes but not 301. The fill must not be
    // empty, or the loop would not end.
    QString text = prefix;
    while (text.toUtf8().size() + fill.toUtf8().size() <= bytes)
        text += fill;
    return text;
}

// The lines after the comment line at the top.
QByteArray wordLines(const ImeDictionary &dictionary)
{
    // The comment line is cut off at its line feed, so the expected lines in the table need not
    // repeat its wording.
    const QByteArray &bytes = dictionary.bytes();
    return bytes.mid(bytes.indexOf('\n') + 1);
}

// One call of add, kept as a value so that a table row can hold several in order.
struct Word {
    QString reading;
    QString word;
    QString comment;
};

} // namespace

// The macro specialises a Qt template and therefore has to stand at global scope, after the
// unnamed namespace is closed.
Q_DECLARE_METATYPE(Word)

// The lines the dictionary writes and the words it leaves out, as Mozc's importer
// would take them.
class tst_ImeDictionary : public QObject
{
    Q_OBJECT

private slots:
    void startsWithOneCommentLine()
    {
        const ImeDictionary dictionary;
        const QByteArray &bytes = dictionary.bytes();
        // The comment sign must be the very first byte, so a byte order mark may not come before
        // it.
        QVERIFY2(bytes.startsWith("# "), bytes.constData());
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(bytes.count('\n'), 1);
        QVERIFY(bytes.endsWith('\n'));
        QVERIFY(!bytes.contains('\r') && !bytes.contains('\t'));
        // Japanese, as the importer's guess of the encoding needs it.
        QVERIFY(QString::fromUtf8(bytes).contains(u"顔文字"_s));
        QCOMPARE(dictionary.written(), 0);
        QCOMPARE(dictionary.leftOut(), 0);
    }

    void add_data()
    {
        QTest::addColumn<QList<Word>>("words");
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("leftOut");

        const QString at300 = ofBytes(300, u"あ"_s);
        // Filled with a one-byte letter because 301 is not a multiple of three. Together with
        // at300 it meets the limit exactly and passes it by one byte.
        const QString at301 = ofBytes(301, u"a"_s);
        QTest::newRow("plain word, its fields between TABs")
            << QList<Word>{{u"わらい"_s, u"(^_^)"_s, u"かおぴた 笑い"_s}}
            << "わらい\t(^_^)\t顔文字\tかおぴた 笑い\n"_ba << 0;
        // Blanks are kept at the edges, but a word made of nothing else is left out, as the rows
        // further down show.
        QTest::newRow("blanks at the edges of a word kept")
            << QList<Word>{{u"わらい"_s, u" (^_^) "_s, u"c"_s}} << "わらい\t (^_^) \t顔文字\tc\n"_ba
            << 0;
        QTest::newRow("TAB in the word left out")
            << QList<Word>{{u"かお"_s, u"a\tb"_s, u"c"_s}} << QByteArray() << 1;
        QTest::newRow("TAB in the reading left out")
            << QList<Word>{{u"か\tお"_s, u"ab"_s, u"c"_s}} << QByteArray() << 1;
        QTest::newRow("line feed in the word left out")
            << QList<Word>{{u"かお"_s, u"a\nb"_s, u"c"_s}} << QByteArray() << 1;
        QTest::newRow("carriage return in the word left out")
            << QList<Word>{{u"かお"_s, u"a\rb"_s, u"c"_s}} << QByteArray() << 1;
        QTest::newRow("word of spaces left out")
            << QList<Word>{{u"かお"_s, u"  "_s, u"c"_s}} << QByteArray() << 1;
        QTest::newRow("word of an ideographic space left out")
            << QList<Word>{{u"かお"_s, u"\u3000"_s, u"c"_s}} << QByteArray() << 1;
        QTest::newRow("empty reading left out")
            << QList<Word>{{QString(), u"ab"_s, u"c"_s}} << QByteArray() << 1;
        QTest::newRow("word of 300 bytes written")
            << QList<Word>{{u"かお"_s, at300, u"c"_s}}
            << "かお\t"_ba + at300.toUtf8() + "\t顔文字\tc\n"_ba << 0;
        QTest::newRow("word of 301 bytes left out")
            << QList<Word>{{u"かお"_s, at301, u"c"_s}} << QByteArray() << 1;
        QTest::newRow("reading of 301 bytes left out")
            << QList<Word>{{at301, u"ab"_s, u"c"_s}} << QByteArray() << 1;
        // Reading and word together form the key and the first one wins, so the line keeps comment
        // "a" and the second call only raises leftOut.
        QTest::newRow("repeated reading and word left out, whatever the comment")
            << QList<Word>{{u"ことば"_s, u"(爆)"_s, u"a"_s}, {u"ことば"_s, u"(爆)"_s, u"b"_s}}
            << "ことば\t(爆)\t顔文字\ta\n"_ba << 1;
        QTest::newRow("same word under another reading written")
            << QList<Word>{{u"ことば"_s, u"(爆)"_s, u"a"_s}, {u"かお"_s, u"(爆)"_s, u"a"_s}}
            << "ことば\t(爆)\t顔文字\ta\nかお\t(爆)\t顔文字\ta\n"_ba << 0;
        // Unlike a reading or a word, a comment over the limit is shortened and its word still
        // written. In the next row 1 + 100 * 3 = 301 bytes are cut to 1 + 99 * 3 = 298.
        QTest::newRow("comment of 300 bytes kept whole")
            << QList<Word>{{u"かお"_s, u"ab"_s, at300}}
            << "かお\tab\t顔文字\t"_ba + at300.toUtf8() + '\n'
            << 0;
        // "a" and then three-byte characters: byte 300 is inside the 100th of them.
        QTest::newRow("long comment cut before the character it would split")
            << QList<Word>{{u"かお"_s, u"ab"_s, u"a"_s + QString(100, u'あ')}}
            << "かお\tab\t顔文字\ta"_ba + QString(99, u'あ').toUtf8() + '\n'
            << 0;
        // A TAB or line feed in a comment would break the line format too, but here it is replaced
        // and the word survives.
        QTest::newRow("TAB in the comment a space")
            << QList<Word>{{u"かお"_s, u"ab"_s, u"x\ty\nz"_s}} << "かお\tab\t顔文字\tx y z\n"_ba
            << 0;
    }

    void add()
    {
        QFETCH(const QList<Word>, words);
        QFETCH(const QByteArray, lines);
        QFETCH(const int, leftOut);

        ImeDictionary dictionary;
        // Counts the calls that returned true, which must agree with written().
        int taken = 0;
        for (const Word &word : words)
            taken += dictionary.add(word.reading, word.word, word.comment) ? 1 : 0;
        QCOMPARE(wordLines(dictionary), lines);
        // No field can carry a line feed into the output, so counting them counts the words.
        QCOMPARE(dictionary.written(), qsizetype(lines.count('\n')));
        QCOMPARE(taken, dictionary.written());
        QCOMPARE(dictionary.leftOut(), qsizetype(leftOut));
    }
};

QTEST_APPLESS_MAIN(tst_ImeDictionary)
#include "tst_ImeDictionary.moc"
