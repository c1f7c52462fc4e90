#include "Cp932Codec.h"

#include "LargeInputs.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_Cp932Codec : public QObject
{
    Q_OBJECT

private slots:
    void mapsBothWays_data();
    void mapsBothWays();
    void encode_refusesWhatCp932CannotHoldExactly_data();
    void encode_refusesWhatCp932CannotHoldExactly();
    void encode_escapesBecomeTheirBytesOnlyWhenAllowed();
    void decode_keepsBytesOfNoCharacterAsEscapes_data();
    void decode_keepsBytesOfNoCharacterAsEscapes();
    void decode_readsDuplicateCodesAsWindows_data();
    void decode_readsDuplicateCodesAsWindows();
    void decodeEncodeDecode_everyOneAndTwoByteSequence_isStable();
    void withTwins_replacesTheFourOnly();
    void decode_longLineWithOneBadByte_keepsTheRestWhole();
};

static QString fromUcs4(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

void tst_Cp932Codec::mapsBothWays_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // Microsoft's table, where SHIFT_JIS differs.
    QTest::newRow("waveDash_fullwidthTilde") << u"\uFF5E"_s << QByteArray("\x81\x60");
    QTest::newRow("fullwidthReverseSolidus") << u"\uFF3C"_s << QByteArray("\x81\x5F");
    QTest::newRow("fullwidthHyphenMinus") << u"\uFF0D"_s << QByteArray("\x81\x7C");
    QTest::newRow("fullwidthNotSign") << u"\uFFE2"_s << QByteArray("\x81\xCA");

    QTest::newRow("halfwidthKatakana") << u"\uFF69"_s << QByteArray("\xA9");
    QTest::newRow("asciiBackslashAndTilde") << u"\\~(^_^)"_s << QByteArray("\\~(^_^)");
    QTest::newRow("nul") << QString(QChar(u'\0')) << QByteArray(1, '\0');
    QTest::newRow("kanji") << u"顔文字"_s << QByteArray("\x8A\xE7\x95\xB6\x8E\x9A");
    QTest::newRow("necCircledDigitAndIbmKanji") << u"①髙"_s << QByteArray("\x87\x40\xFB\xFC");
    // Of the NEC-selected and IBM duplicates, the IBM code is the one that comes back.
    QTest::newRow("ibmExtension") << u"\u7E8A"_s << QByteArray("\xFA\x5C");
    QTest::newRow("empty") << QString() << QByteArray();
}

void tst_Cp932Codec::mapsBothWays()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    Cp932Codec codec;
    QCOMPARE(codec.decode(bytes), text);
    QCOMPARE(codec.encode(text), std::optional<QByteArray>(bytes));
}

void tst_Cp932Codec::encode_refusesWhatCp932CannotHoldExactly_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("emoji") << u"(^_^)\U0001F600"_s;
    QTest::newRow("replacementCharacter") << u"\uFFFD"_s;
    QTest::newRow("brokenBar") << u"\u00A6"_s;
    // Characters glibc maps to CP932 but that do not come back as themselves.
    QTest::newRow("centSign") << u"\u00A2"_s;
    QTest::newRow("poundSign") << u"\u00A3"_s;
    QTest::newRow("yenSign") << u"a\u00A5b"_s;
    QTest::newRow("notSign") << u"\u00AC"_s;
    QTest::newRow("emDash") << u"\u2014"_s;
    QTest::newRow("doubleVerticalLine") << u"\u2016"_s;
    QTest::newRow("overline") << u"\u203E"_s;
    QTest::newRow("minusSign") << u"\u2212"_s;
    QTest::newRow("waveDash") << u"\u301C"_s;
    // Dropped by glibc without an error.
    QTest::newRow("tagCharacterFirst") << (u"a"_s + fromUcs4(0xE0001) + u"b"_s);
    QTest::newRow("tagCharacterLast") << (u"a"_s + fromUcs4(0xE007F));
    QTest::newRow("loneHighSurrogate") << (u"a"_s + QChar(char16_t(0xD83D)) + u"b"_s);
    QTest::newRow("loneLowSurrogateBelowEscapes") << QString(QChar(char16_t(0xDC7F)));
    QTest::newRow("loneLowSurrogateFirst") << QString(QChar(char16_t(0xDC00)));
}

void tst_Cp932Codec::encode_refusesWhatCp932CannotHoldExactly()
{
    QFETCH(QString, text);
    Cp932Codec codec;
    QCOMPARE(codec.encode(text, Cp932Codec::Escapes::Refuse), std::nullopt);
    QCOMPARE(codec.encode(text, Cp932Codec::Escapes::Allow), std::nullopt);
}

void tst_Cp932Codec::encode_escapesBecomeTheirBytesOnlyWhenAllowed()
{
    const QString text = QChar(char16_t(0xDC80)) + u"顔"_s + QChar(char16_t(0xDCFF));
    Cp932Codec codec;
    QCOMPARE(codec.encode(text, Cp932Codec::Escapes::Allow),
             std::optional<QByteArray>("\x80\x8A\xE7\xFF"));
    QCOMPARE(codec.encode(text, Cp932Codec::Escapes::Refuse), std::nullopt);
    // A refused character elsewhere still refuses the whole text.
    QCOMPARE(codec.encode(QString(text + u"\u00A5"_s), Cp932Codec::Escapes::Allow), std::nullopt);
}

void tst_Cp932Codec::decode_keepsBytesOfNoCharacterAsEscapes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    auto esc = [](uchar b) { return QString(QChar(char16_t(0xDC00 + b))); };
    QTest::newRow("undefinedSingleBytes")
        << QByteArray("\x80\xA0\xFD\xFE\xFF")
        << esc(0x80) + esc(0xA0) + esc(0xFD) + esc(0xFE) + esc(0xFF);
    QTest::newRow("leadByteAtEnd") << QByteArray("a\x81") << u"a"_s + esc(0x81);
    QTest::newRow("leadByteBeforeBlank") << QByteArray("\x81 x") << esc(0x81) + u" x"_s;
    QTest::newRow("unassignedLeadBeforeCharacter")
        << QByteArray("\x85\x81\x40") << esc(0x85) + u"\u3000"_s;
    // Written back as FA 5C, 纊 would pair with the lead byte before it.
    QTest::newRow("duplicateCodeAfterEscapedLeadByte")
        << QByteArray("\xEE\xED\x40") << esc(0xEE) + esc(0xED) + u"@"_s;
    QTest::newRow("leadByteBeforeLineEnd")
        << QByteArray("\x82\r\n\xFC\n") << esc(0x82) + u"\r\n"_s + esc(0xFC) + u"\n"_s;
    QTest::newRow("badByteInsideText")
        << QByteArray("\x8A\xE7\xFF(^_^)") << u"顔"_s + esc(0xFF) + u"(^_^)"_s;

    // Long enough to be decoded in parts, cut before a byte below 0x40.
    const QByteArray kanji = QByteArray("\x8A\xE7").repeated(40);
    const QString kanjiText = u"顔"_s.repeated(40);
    QTest::newRow("longLine_badByteAtEnd")
        << QByteArray("(^_^) ").repeated(30) + "\xFF" << u"(^_^) "_s.repeated(30) + esc(0xFF);
    QTest::newRow("longLine_leadByteRightBeforeTheCut")
        << kanji + "\x81 " + kanji << kanjiText + esc(0x81) + u" "_s + kanjiText;
    QTest::newRow("longLine_badBytesAtBothEnds") << "\xFF" + kanji + "(" + kanji
            + ")\x81" << esc(0xFF) + kanjiText + u"("_s + kanjiText + u")"_s + esc(0x81);
    QTest::newRow("longLine_noByteBelow0x40")
        << kanji + "\x81\x40" + kanji + "\xFF" << kanjiText + u"\u3000"_s + kanjiText + esc(0xFF);
}

void tst_Cp932Codec::decode_keepsBytesOfNoCharacterAsEscapes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    Cp932Codec codec;
    const QString decoded = codec.decode(bytes);
    QCOMPARE(decoded, text);
    QVERIFY(Cp932Codec::containsEscape(decoded));
    QCOMPARE(codec.encode(decoded, Cp932Codec::Escapes::Allow), std::optional<QByteArray>(bytes));
}

void tst_Cp932Codec::decode_readsDuplicateCodesAsWindows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("encoded"); // the code Windows writes for the character

    QTest::newRow("NEC-selected IBM 纊")
        << QByteArray("\xED\x40") << u"纊"_s << QByteArray("\xFA\x5C");
    QTest::newRow("NEC-selected IBM ⅰ")
        << QByteArray("\xEE\xEF") << u"ⅰ"_s << QByteArray("\xFA\x40");
    QTest::newRow("NEC-selected IBM ￢")
        << QByteArray("\xEE\xF9") << u"￢"_s << QByteArray("\x81\xCA");
    QTest::newRow("NEC row 13 ≒") << QByteArray("\x87\x90") << u"≒"_s << QByteArray("\x81\xE0");
    QTest::newRow("NEC row 13 ∵") << QByteArray("\x87\x9A") << u"∵"_s << QByteArray("\x81\xE6");
    QTest::newRow("IBM extension Ⅰ") << QByteArray("\xFA\x4A") << u"Ⅰ"_s << QByteArray("\x87\x54");
    QTest::newRow("IBM extension ㈱")
        << QByteArray("\xFA\x58") << u"㈱"_s << QByteArray("\x87\x8A");
    QTest::newRow("IBM extension №") << QByteArray("\xFA\x59") << u"№"_s << QByteArray("\x87\x82");
    QTest::newRow("IBM extension ∵") << QByteArray("\xFA\x5B") << u"∵"_s << QByteArray("\x81\xE6");
    QTest::newRow("user-defined area")
        << QByteArray("\xF0\x40") << u"\uE000"_s << QByteArray("\xF0\x40");
}

void tst_Cp932Codec::decode_readsDuplicateCodesAsWindows()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    Cp932Codec codec;
    QCOMPARE(codec.decode(bytes), text);
    QCOMPARE(codec.decode(QByteArray("(" + bytes + ")\r\n")), u"("_s + text + u")\r\n"_s);
    QTEST(codec.encode(text).value_or(QByteArray()), "encoded");
}

void tst_Cp932Codec::decodeEncodeDecode_everyOneAndTwoByteSequence_isStable()
{
    // What is read writes back as bytes that read the same; bytes that write back
    // otherwise are the duplicate codes, characters of their own, never escapes.
    Cp932Codec codec;
    auto isDuplicateLead = [](uchar b) {
        return b == 0x87 || b == 0xED || b == 0xEE || (b >= 0xFA && b <= 0xFC);
    };
    int duplicates = 0;
    // A pair alone is either written back as it is or a duplicate code; inside a line it
    // can join the bytes around it, and there it only has to read the same again.
    auto check = [&](const QByteArray &bytes, bool alone) {
        const QString text = codec.decode(bytes);
        const std::optional<QByteArray> back = codec.encode(text, Cp932Codec::Escapes::Allow);
        if (!back || codec.decode(*back) != text) {
            qWarning("not stable: %s", bytes.toHex(' ').constData());
            return false;
        }
        if (alone && *back != bytes) {
            const bool duplicate = bytes.size() == 2 && isDuplicateLead(uchar(bytes[0]))
                && !Cp932Codec::containsEscape(text);
            if (!duplicate)
                qWarning("written back otherwise: %s", bytes.toHex(' ').constData());
            ++duplicates;
            return duplicate;
        }
        return true;
    };
    for (int first = 0; first < 256; ++first) {
        const QByteArray one(1, char(first));
        QVERIFY(check(one, true));
        for (int second = 0; second < 256; ++second) {
            const char pair[] = {char(first), char(second)};
            const QByteArray two(pair, 2);
            QVERIFY(check(two, true));
            // Inside a line, where one conversion sees the pair among others.
            QVERIFY(check("a" + two + "\x8A\xE7", false));
        }
    }
    // NEC row 13 duplicates, the NEC-selected IBM codes and the IBM extensions that
    // Windows writes with another code.
    QCOMPARE(duplicates, 398);
}

void tst_Cp932Codec::withTwins_replacesTheFourOnly()
{
    QCOMPARE(Cp932Codec::withTwins(u"(\u301C\u2212\u2016\u2014)"_s), u"(～－∥―)"_s);
    const QString others = u"\u00A2\u00A3\u00AC\u00A5\u203E\u00A6～－∥―(^_^)"_s;
    QCOMPARE(Cp932Codec::withTwins(others), others);
}

void tst_Cp932Codec::decode_longLineWithOneBadByte_keepsTheRestWhole()
{
    // 10 MB in one line, one bad byte at its end: only that byte becomes an escape.
    // (How long it takes is measured by bench_core.)
    const QByteArray bytes = LargeInputs::longLineWithBadLastByte();
    Cp932Codec codec;
    const QString text = codec.decode(bytes);
    QCOMPARE(text.size(), bytes.size() / 10 * 7 + 1);
    QVERIFY(text.endsWith(u"顔"_s + QChar(char16_t(0xDC82))));
}

QTEST_APPLESS_MAIN(tst_Cp932Codec)
#include "tst_Cp932Codec.moc"
