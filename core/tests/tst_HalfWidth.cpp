/*
 * Pins down how HalfWidth::convert turns full-width text into half-width text. One table takes
 * real entries from Catalogue and another takes characters grouped by rule, and both compare the
 * result with an exact expected string. The last test sweeps the whole catalogue and looks for
 * characters that should no longer be there after conversion. A slot ending in _data fills a
 * table, and Qt Test runs the slot of the same name without that ending once per row. The tests
 * share no state, so their order does not matter.
 */
#include "Catalogue.h"
#include "HalfWidth.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_HalfWidth : public QObject
{
    Q_OBJECT

private slots:
    void catalogueEntry_convertsForTheClipboard_data();
    void catalogueEntry_convertsForTheClipboard();
    void character_followsTheHalfWidthRules_data();
    void character_followsTheHalfWidthRules();
    void wholeCatalogue_leavesNoConvertibleCharacter();
};

void tst_HalfWidth::catalogueEntry_convertsForTheClipboard_data()
{
    // QFETCH finds these columns by name and checks their type at run time, so a change of name or
    // type here has to be made in the test slot too.
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expected");

    // Full-width ASCII lies 0xFEE0 above plain ASCII, so ＾ at U+FF3E becomes ^ at 0x5E, while ● is
    // outside that range and stays.
    QTest::newRow("full-width brackets and carets") << 1 << u"（●＾＾●）"_s << u"(●^^●)"_s;
    QTest::newRow("full-width letter and corner bracket")
        << 1 << u"Ｌ（●＾0＾●）」"_s << u"L(●^0^●)｣"_s;
    // A voiced letter grows into two characters, ブ into ﾌ and ﾞ, so a result can be longer than
    // its entry.
    QTest::newRow("prolonged sound mark and voiced letter")
        << 1 << u"(^ー^)vブィ!"_s << u"(^ｰ^)vﾌﾞｨ!"_s;
    QTest::newRow("full-width backslash becomes reverse solidus")
        << 1 << u"＼(^o^)／"_s << u"\\(^o^)/"_s;
    QTest::newRow("voiced letters inside a word")
        << 11 << u"(^_^)／~~バイバーイ！"_s << u"(^_^)/~~ﾊﾞｲﾊﾞｰｲ!"_s;
    QTest::newRow("full-width stops, kanji stay") << 12 << u"m( ．．)m 反省"_s << u"m( ..)m 反省"_s;
    QTest::newRow("voiced letters and full-width punctuation")
        << 6 << u"ガビーーン！！（~~□~~；）"_s << u"ｶﾞﾋﾞｰｰﾝ!!(~~□~~;)"_s;
    QTest::newRow("semi-voiced letter, symbols stay")
        << 2 << u"☆α＝＝（・・＃）パーンチ！"_s << u"☆α==(･･#)ﾊﾟｰﾝﾁ!"_s;
    QTest::newRow("spacing semi-voiced mark")
        << 7 << u"(゜゜；)＼（－－）オイオイ"_s << u"(ﾟﾟ;)\\(--)ｵｲｵｲ"_s;
    // U+3000 is not part of the shifted ASCII range and needs a rule of its own to become 0x20.
    QTest::newRow("ideographic spaces become spaces")
        << 7 << u"（・・　）（　・・）"_s << u"(･･ )( ･･)"_s;
    QTest::newRow("ideographic full stops, closing mark stays")
        << 7 << u"〆(。。)"_s << u"〆(｡｡)"_s;
    QTest::newRow("low line, katakana no and voiced letters")
        << 4 << u"＿( ・・)ノ。。。(((● ボーリング"_s << u"_( ･･)ﾉ｡｡｡(((● ﾎﾞｰﾘﾝｸﾞ"_s;
    QTest::newRow("semi-voiced letters repeated")
        << 4 << u"(-_-)/~~~~ピシー！ピシー！！！"_s << u"(-_-)/~~~~ﾋﾟｼｰ!ﾋﾟｼｰ!!!"_s;
    QTest::newRow("hiragana stay") << 4 << u"（ｖ。ｖ）しらんぷりん！"_s << u"(v｡v)しらんぷりん!"_s;
    QTest::newRow("nothing convertible, bye-bye") << 11 << u"(^.^)/~~~"_s << u"(^.^)/~~~"_s;
    QTest::newRow("nothing convertible, sorry")
        << 12 << u"m(_ _;)m すまん"_s << u"m(_ _;)m すまん"_s;
    QTest::newRow("nothing convertible, already half-width")
        << 6 << u"ヽ(;ﾟДﾟ)ﾉ"_s << u"ヽ(;ﾟДﾟ)ﾉ"_s;
    QTest::newRow("leading space kept") << 11 << u" (^-^)/~ マタネッ"_s << u" (^-^)/~ ﾏﾀﾈｯ"_s;
    QTest::newRow("trailing space kept") << 6 << u"?(･_･)? "_s << u"?(･_･)? "_s;
    QTest::newRow("full-width macron") << 1 << u"♪(￣ー￣)ﾆﾔﾘ♪"_s << u"♪(¯ｰ¯)ﾆﾔﾘ♪"_s;
    QTest::newRow("full-width not sign") << 7 << u"(;￢_￢)"_s << u"(;¬_¬)"_s;
    QTest::newRow("arrows stay") << 5 << u"(→｡←)"_s << u"(→｡←)"_s;
}

void tst_HalfWidth::catalogueEntry_convertsForTheClipboard()
{
    QFETCH(int, button);
    QFETCH(QString, entry);
    QFETCH(QString, expected);

    // Ties the row to the catalogue: once an entry is edited or moved to another genre, the row
    // fails here instead of testing text that is no longer offered.
    QVERIFY2(Catalogue::genreList(button).contains(entry), "not an entry of that genre");
    QCOMPARE(HalfWidth::convert(entry), expected);
}

void tst_HalfWidth::character_followsTheHalfWidthRules_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QString wideAscii;
    QString ascii;
    // Builds both strings in step, from U+FF01 for 0x21 up to U+FF5E for 0x7E. The space at 0x20
    // is left out because its wide form is U+3000, which the offset does not reach.
    for (char16_t c = 0x21; c <= 0x7E; ++c) {
        ascii.append(QChar(c));
        wideAscii.append(QChar(char16_t(c + 0xFEE0)));
    }
    QTest::newRow("every full-width ASCII character") << wideAscii << ascii;
    // Shifted by the same 0xFEE0, these two would become the control characters 0x7F and 0x80, so
    // the range has to end at U+FF5E.
    QTest::newRow("white parentheses after the full-width ASCII stay")
        << u"\uFF5F\uFF60"_s << u"\uFF5F\uFF60"_s;
    QTest::newRow("ideographic space") << u"\u3000"_s << u" "_s;
    QTest::newRow("plain katakana letters, small ones included")
        << u"ァアィイゥウェエォオカキクケコサシスセソタチッツテトナニヌネノハヒフヘホマミムメモャヤュユョヨラリルレロワヲン"_s
        << u"ｧｱｨｲｩｳｪｴｫｵｶｷｸｹｺｻｼｽｾｿﾀﾁｯﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓｬﾔｭﾕｮﾖﾗﾘﾙﾚﾛﾜｦﾝ"_s;
    // The 21 letters come out as 42 characters, each base letter followed by the half-width mark
    // ﾞ.
    QTest::newRow("voiced katakana split off their mark")
        << u"ガギグゲゴザジズゼゾダヂヅデドバビブベボヴ"_s
        << u"ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞｳﾞ"_s;
    QTest::newRow("semi-voiced katakana split off their mark")
        << u"パピプペポ"_s << u"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"_s;
    QTest::newRow("punctuation and spacing sound marks") << u"。「」、・ー゛゜"_s << u"｡｢｣､･ｰﾞﾟ"_s;
    // The signs share no offset: U+FFE5 becomes U+00A5, but its neighbour U+FFE6 becomes U+20A9.
    QTest::newRow("full-width signs")
        << u"￠￡￢￣￤￥￦"_s << u"\u00A2\u00A3\u00AC\u00AF\u00A6\u00A5\u20A9"_s;
    QTest::newRow("half-width forms after the signs stay")
        << u"\uFFE8\uFFE9\uFFED\uFFEE"_s << u"\uFFE8\uFFE9\uFFED\uFFEE"_s;
    QTest::newRow("arrows, shapes and box line stay") << u"←↑→↓■○│"_s << u"←↑→↓■○│"_s;
    QTest::newRow("katakana without a half-width letter stay")
        << u"ヮヵヶヰヱヷヸヹヺ"_s << u"ヮヵヶヰヱヷヸヹヺ"_s;
    // Escapes, so that no editor composes the letter and its mark into one.
    QTest::newRow("combining sound marks stay, their letters convert")
        << u"\u30AB\u3099\u30CF\u309A"_s << u"\uFF76\u3099\uFF8A\u309A"_s;
    QTest::newRow("hangul stays") << u"\u3131\u314F\uAC00"_s << u"\u3131\u314F\uAC00"_s;
    QTest::newRow("hiragana, kanji and iteration marks stay")
        << u"がぱゝゞヽヾ漢〆"_s << u"がぱゝゞヽヾ漢〆"_s;
    QTest::newRow("already narrow stays") << u"aZ9~ｱﾞﾟ｡･ｰ"_s << u"aZ9~ｱﾞﾟ｡･ｰ"_s;
    QTest::newRow("surrogate pair passes through") << u"\U0001F600ア"_s << u"\U0001F600ｱ"_s;
    QTest::newRow("lone surrogate passes through")
        << QStringView(u"\xD83D\u30A2").toString() << QStringView(u"\xD83D\uFF71").toString();
    // A null QString compares equal to an empty one, so either result passes.
    QTest::newRow("empty") << QString() << QString();
}

void tst_HalfWidth::character_followsTheHalfWidthRules()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);

    QCOMPARE(HalfWidth::convert(input), expected);
}

void tst_HalfWidth::wholeCatalogue_leavesNoConvertibleCharacter()
{
    // The full-width katakana that have a half-width letter: ァ..ヴ without ヮ ヰ ヱ.
    const auto hasHalfWidthLetter = [](char16_t c) {
        // The upper bound U+30F4 is ヴ. The small ヵ and ヶ follow at U+30F5 and U+30F6 and so fall
        // outside without an exception of their own.
        return c >= 0x30A1 && c <= 0x30F4 && c != 0x30EE && c != 0x30F0 && c != 0x30F1;
    };
    const QString marks = u"\u3000。「」、・ー゛゜"_s;

    for (int button : Catalogue::genreButtons()) {
        for (const QString &entry : Catalogue::genreList(button)) {
            // The checks below look at the result but report the original entry, which is what has
            // to be found in the catalogue when one fails.
            const QString converted = HalfWidth::convert(entry);
            for (const QChar c : converted) {
                const char16_t u = c.unicode();
                QVERIFY2(!(u >= 0xFF01 && u <= 0xFF5E), qPrintable(entry));
                QVERIFY2(!hasHalfWidthLetter(u), qPrintable(entry));
                QVERIFY2(!marks.contains(c), qPrintable(entry));
            }
            // A second pass finds nothing more to do.
            QVERIFY2(HalfWidth::convert(converted) == converted, qPrintable(entry));
        }
    }
}

QTEST_APPLESS_MAIN(tst_HalfWidth)
#include "tst_HalfWidth.moc"
