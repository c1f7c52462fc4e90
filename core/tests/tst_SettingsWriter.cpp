/*
 * Pins the exact bytes SettingsWriter produces and checks that SettingsReader gets the same values
 * back from them. Each row holds one literal that the writer must produce and the reader must
 * understand, so a change of format on one side alone fails here. Names that would break the
 * format or could not name a file must give no bytes at all. The text of the numbers is tested
 * apart, by chosen values and by a long run of whole twips.
 */
#include "SettingsReader.h"
#include "SettingsWriter.h"

#include "SettingsOutcomeText.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_SettingsWriter : public QObject
{
    Q_OBJECT

private slots:
    void format_writesSixLinesThatReadBack_data();
    void format_writesSixLinesThatReadBack();
    void format_refusesNameItCannotWrite_data();
    void format_refusesNameItCannotWrite();
    void formatNumber_data();
    void formatNumber();
    void formatNumber_wholeTwipsArePlainDigits();
};

void tst_SettingsWriter::format_writesSixLinesThatReadBack_data()
{
    QTest::addColumn<float>("top");
    QTest::addColumn<float>("left");
    QTest::addColumn<DisplaySize>("size");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("negativePosition_large")
        << -75.0f << -1500.0f << DisplaySize::Large << u"user.dat"_s
        << QByteArray("[Top],[Left]\r\n-75,-1500\r\n[Display]\r\nLarge\r\n"
                      "[UserDataFile]\r\nuser.dat\r\n");
    QTest::newRow("regular_none") << 1500.0f << 2400.0f << DisplaySize::Regular << u"None"_s
                                  << QByteArray(
                                         "[Top],[Left]\r\n1500,2400\r\n[Display]\r\nRegular\r\n"
                                         "[UserDataFile]\r\nNone\r\n");
    // UTF-8, as the file system has the name.
    QTest::newRow("small_japaneseName_utf8")
        << 0.0f << 7.5f << DisplaySize::Small << u"顔文字.dat"_s
        << QByteArray("[Top],[Left]\r\n0,7.5\r\n[Display]\r\nSmall\r\n"
                      "[UserDataFile]\r\n\xE9\xA1\x94\xE6\x96\x87\xE5\xAD\x97.dat\r\n");
    // CP932 has no emoji, so this name could not be stored in the older encoding.
    QTest::newRow("emojiName_utf8")
        << 15.0f << 30.0f << DisplaySize::Regular << u"🐱ねこ.dat"_s
        << "[Top],[Left]\r\n15,30\r\n[Display]\r\nRegular\r\n[UserDataFile]\r\n"_ba
            + u"🐱ねこ.dat"_s.toUtf8() + "\r\n";
    QTest::newRow("wildcardName_asItIs")
        << 15.0f << 30.0f << DisplaySize::Regular << u"my*faces"_s
        << QByteArray("[Top],[Left]\r\n15,30\r\n[Display]\r\nRegular\r\n"
                      "[UserDataFile]\r\nmy*faces\r\n");
}

void tst_SettingsWriter::format_writesSixLinesThatReadBack()
{
    QFETCH(float, top);
    QFETCH(float, left);
    QFETCH(DisplaySize, size);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);

    // The result is an optional, empty when the name is refused, so the expected bytes are wrapped
    // to compare like with like.
    QCOMPARE(SettingsWriter::format(top, left, size, name), std::optional<QByteArray>(bytes));

    // The look-up accepts only the original name, so a name that came back changed in any
    // character would be left unset and fail the comparison.
    const SettingsOutcome read =
        SettingsReader::read(bytes, [&](const QString &stored) { return stored == name; });
    const SettingsOutcome expected{top, left, size, name, true};
    QCOMPARE(read, expected);
}

void tst_SettingsWriter::format_refusesNameItCannotWrite_data()
{
    QTest::addColumn<QString>("name");
    // A byte CP932 could not read came as an escape, which no name holds.
    QTest::newRow("escapeOfAnUndecodableByte") << QChar(char16_t(0xDCFF)) + u".dat"_s;
    // あ takes three bytes in UTF-8, so this is 85 * 3 + 1 = 256 bytes in only 86 characters.
    // Common Linux file systems allow 255 bytes, so counting characters would let it through.
    QTest::newRow("256BytesOfUtf8") << u"あ"_s.repeated(85) + u"x"_s;
    QTest::newRow("lineFeed") << u"a\nb.dat"_s;
    // The reader takes a lone carriage return as a line end too, so it would cut the name just as
    // a line feed does.
    QTest::newRow("carriageReturn") << u"a\rb.dat"_s;
}

void tst_SettingsWriter::format_refusesNameItCannotWrite()
{
    QFETCH(QString, name);
    QCOMPARE(SettingsWriter::format(0.0f, 0.0f, DisplaySize::Regular, name), std::nullopt);
}

void tst_SettingsWriter::formatNumber_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("negative") << -75.0f << u"-75"_s;
    QTest::newRow("thousands_noSeparator") << 1500.0f << u"1500"_s;
    QTest::newRow("zero") << 0.0f << u"0"_s;
    // Negative zero equals zero but keeps its sign bit, and ordinary formatting would print -0.
    QTest::newRow("negativeZero") << -0.0f << u"0"_s;
    QTest::newRow("half") << 0.5f << u"0.5"_s;
    // Widened to double, 0.1f is about 0.100000001, so the shortest text has to be found for the
    // float itself.
    QTest::newRow("tenth_shortestAsFloat") << 0.1f << u"0.1"_s;
    // Shortest formatting tends to switch to an exponent for such values; 1e+07 would be wrong
    // here.
    QTest::newRow("tenMillion_noExponent") << 1e7f << u"10000000"_s;
    QTest::newRow("small_noExponent") << 0.0001f << u"0.0001"_s;
}

void tst_SettingsWriter::formatNumber()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(SettingsWriter::formatNumber(value), text);
}

void tst_SettingsWriter::formatNumber_wholeTwipsArePlainDigits()
{
    // Every position a window can take on any screen, at 15 twips to the pixel.
    for (int twips = -1000000; twips <= 1000000; twips += 15) {
        // A float holds every whole number up to 16777216 exactly, so a difference here comes from
        // the formatting and not from the conversion. QFAIL leaves the test at the first mismatch.
        if (SettingsWriter::formatNumber(float(twips)) != QString::number(twips))
            QFAIL(qPrintable(
                u"%1 written as %2"_s.arg(twips).arg(SettingsWriter::formatNumber(float(twips)))));
    }
}

QTEST_APPLESS_MAIN(tst_SettingsWriter)
#include "tst_SettingsWriter.moc"
