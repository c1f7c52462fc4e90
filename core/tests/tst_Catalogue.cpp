#include "Catalogue.h"

#include <QCryptographicHash>
#include <QHash>
#include <QTest>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Button order: the order the genre buttons are numbered in, skipping 9 and 10.
const QList<int> kButtonOrder = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17};

// "button/item", the item counted from 1 as the list shows it.
QString position(int button, qsizetype index)
{
    return QString::number(button) + u'/' + QString::number(index + 1);
}

} // namespace

class tst_Catalogue : public QObject
{
    Q_OBJECT

private slots:
    void genre_hasItsNumberOfEntries_data();
    void genre_hasItsNumberOfEntries();
    void buttonWithoutGenre_givesNoEntries_data();
    void buttonWithoutGenre_givesNoEntries();
    void genreButtons_areTheFifteenInButtonOrder();
    void allEntries_matchPinnedDigest();
    void entry_keptCharacterForCharacter_data();
    void entry_keptCharacterForCharacter();
    void edgeSpaces_belongToExactlySevenEntries();
    void duplicates_onlyTheThreeRepeatedTexts();
    void entryLengths_rangeFromOneTo49();
};

void tst_Catalogue::genre_hasItsNumberOfEntries_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("count");

    QTest::newRow("Option1 laughter") << 1 << 49;
    QTest::newRow("Option2 anger") << 2 << 16;
    QTest::newRow("Option3 embarrassment") << 3 << 20;
    QTest::newRow("Option4 blank face") << 4 << 21;
    QTest::newRow("Option5 crying") << 5 << 18;
    QTest::newRow("Option6 surprise") << 6 << 30;
    QTest::newRow("Option7 other") << 7 << 65;
    QTest::newRow("Option8 overseas") << 8 << 18;
    QTest::newRow("Option11 bye-bye") << 11 << 9;
    QTest::newRow("Option12 sorry") << 12 << 5;
    QTest::newRow("Option13 sigh") << 13 << 13;
    QTest::newRow("Option14 words") << 14 << 15;
    QTest::newRow("Option15 sleeping") << 15 << 8;
    QTest::newRow("Option16 figures") << 16 << 20;
    QTest::newRow("Option17 tags") << 17 << 6;
}

void tst_Catalogue::genre_hasItsNumberOfEntries()
{
    QFETCH(int, button);
    QFETCH(int, count);

    QCOMPARE(Catalogue::genreList(button).size(), count);
}

void tst_Catalogue::buttonWithoutGenre_givesNoEntries_data()
{
    QTest::addColumn<int>("button");

    QTest::newRow("Option9 user data") << 9;
    QTest::newRow("Option10 exit") << 10;
    QTest::newRow("below the first button") << 0;
    QTest::newRow("negative") << -1;
    QTest::newRow("beyond the last button") << 18;
}

void tst_Catalogue::buttonWithoutGenre_givesNoEntries()
{
    QFETCH(int, button);

    QVERIFY(Catalogue::genreList(button).isEmpty());
}

void tst_Catalogue::genreButtons_areTheFifteenInButtonOrder()
{
    QCOMPARE(Catalogue::genreButtons(), kButtonOrder);
}

void tst_Catalogue::allEntries_matchPinnedDigest()
{
    // Pins every code point of all 313 entries and their order, so a single folded,
    // trimmed or normalised character anywhere shows up here.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qsizetype total = 0;
    for (int button : kButtonOrder) {
        const QStringList entries = Catalogue::genreList(button);
        total += entries.size();
        for (const QString &entry : entries)
            hash.addData(QString(entry + u'\n').toUtf8());
    }
    QCOMPARE(total, 313);
    QCOMPARE(hash.result().toHex(),
             QByteArray("8966f5f790175d4a99ddb75a2ed480cae3295137c519138ad782d9fbe8be1d98"));
}

void tst_Catalogue::entry_keptCharacterForCharacter_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("text");

    QTest::newRow("first entry of the first genre") << 1 << 1 << u"(^o^)"_s;
    QTest::newRow("last entry of the last genre")
        << 17 << 6 << u"<font face=wingdings>S</font> 涙"_s;
    QTest::newRow("trailing space kept") << 1 << 9 << u"(｀▽´)/ "_s;
    QTest::newRow("leading space kept") << 11 << 4 << u" (^-^)/~ マタネッ"_s;
    QTest::newRow("repeated text, first") << 14 << 2 << u"(爆)"_s;
    QTest::newRow("repeated text, second") << 14 << 7 << u"(爆)"_s;
    QTest::newRow("shared text in blank face") << 4 << 12 << u"(･｡･)"_s;
    QTest::newRow("shared text again in surprise") << 6 << 8 << u"(･｡･)"_s;
    QTest::newRow("other shared text in crying") << 5 << 11 << u"(-_-;)"_s;
    QTest::newRow("other shared text again in surprise") << 6 << 20 << u"(-_-;)"_s;
    QTest::newRow("plain backslash") << 1 << 36 << u"\\(^_^ )"_s;
    QTest::newRow("plain quotation mark") << 7 << 10 << u"(^-^)//\"ﾊﾟﾁﾊﾟﾁ"_s;
    QTest::newRow("grave accent") << 2 << 6 << u"(`_')"_s;
    QTest::newRow("tag as plain text") << 17 << 2 << u"<font face=wingdings>J</font> スマイリー"_s;
    QTest::newRow("shortest, one character") << 16 << 1 << u"♪"_s;
    QTest::newRow("longest, 49 characters")
        << 17 << 1 << u"<font face=symbol color=ffa0ff size=5>\uFF69</font>はあと"_s;
    // Written as an escape: an editor that composes text would turn it into U+00C5.
    QTest::newRow("angstrom sign not composed") << 16 << 13 << u"▲=^\u212B^=▲"_s;
    QTest::newRow("full-width and half-width side by side") << 13 << 12 << u"(´ﾍ｀;)ﾊｧ"_s;
    QTest::newRow("ideographic space inside") << 4 << 17 << u"(-_-)ﾉノ┻┻　ちゃぶだい返し"_s;
}

void tst_Catalogue::entry_keptCharacterForCharacter()
{
    QFETCH(int, button);
    QFETCH(int, item);
    QFETCH(QString, text);

    const QStringList entries = Catalogue::genreList(button);
    QVERIFY(item <= entries.size());
    QCOMPARE(entries.at(item - 1), text);
}

void tst_Catalogue::edgeSpaces_belongToExactlySevenEntries()
{
    QStringList leading;
    QStringList trailing;
    for (int button : kButtonOrder) {
        const QStringList entries = Catalogue::genreList(button);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QString &entry = entries.at(i);
            QVERIFY2(!entry.startsWith(u"  "_s) && !entry.endsWith(u"  "_s), qPrintable(entry));
            if (entry.startsWith(u' '))
                leading.append(position(button, i));
            if (entry.endsWith(u' '))
                trailing.append(position(button, i));
        }
    }
    QCOMPARE(leading, (QStringList{u"1/31"_s, u"1/34"_s, u"11/4"_s}));
    QCOMPARE(trailing, (QStringList{u"1/9"_s, u"6/3"_s, u"7/7"_s, u"13/5"_s}));
}

void tst_Catalogue::duplicates_onlyTheThreeRepeatedTexts()
{
    QHash<QString, int> occurrences;
    for (int button : kButtonOrder) {
        for (const QString &entry : Catalogue::genreList(button))
            ++occurrences[entry];
    }
    QStringList repeated;
    for (auto it = occurrences.cbegin(); it != occurrences.cend(); ++it) {
        if (it.value() > 1) {
            QCOMPARE(it.value(), 2);
            repeated.append(it.key());
        }
    }
    repeated.sort();
    QStringList expected = {u"(爆)"_s, u"(･｡･)"_s, u"(-_-;)"_s};
    expected.sort();
    QCOMPARE(repeated, expected);
}

void tst_Catalogue::entryLengths_rangeFromOneTo49()
{
    qsizetype shortest = std::numeric_limits<qsizetype>::max();
    qsizetype longest = 0;
    for (int button : kButtonOrder) {
        for (const QString &entry : Catalogue::genreList(button)) {
            shortest = std::min(shortest, entry.size());
            longest = std::max(longest, entry.size());
            for (const QChar c : entry) {
                QVERIFY2(c != u'\r' && c != u'\n' && c != u'\t' && !c.isSurrogate(),
                         qPrintable(entry));
            }
        }
    }
    QCOMPARE(shortest, 1);
    QCOMPARE(longest, 49);
}

QTEST_APPLESS_MAIN(tst_Catalogue)
#include "tst_Catalogue.moc"
