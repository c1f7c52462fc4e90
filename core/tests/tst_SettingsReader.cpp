/*
 * Feeds byte strings to SettingsReader::read and compares the complete outcome, one row for each
 * shape of file. The rows show a reading in fixed order: position header, position, display
 * header, size word, user data header, name. A header that does not match ends it, and what was
 * set before stays. Small helpers build the input, and two more build the expected outcome, one
 * for readings that ended early and one for those that got as far as the name. No file is touched:
 * whether a name exists is answered by a lambda that knows at most one name.
 */
#include "SettingsReader.h"

#include "SettingsOutcomeText.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QByteArray topLeft("[Top],[Left]");
const QByteArray display("[Display]");
const QByteArray userDataFile("[UserDataFile]");
// The captions of the size menu items in CP932.
const QByteArray ookiku("\x91\xE5\x82\xAB\x82\xAD");   // 大きく
const QByteArray chiisaku("\x8F\xAC\x82\xB3\x82\xAD"); // 小さく
const QByteArray futsuu("\x82\xD3\x82\xC2\x82\xA4");   // ふつう

// The end follows every line, the last one included, so a row that needs an unfinished last line
// has to cut it off itself.
QByteArray lines(const QByteArrayList &lines, const QByteArray &end = "\r\n")
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + end;
    return bytes;
}

// A file with all headers right and in order, so a row built with it differs from a good file only
// in the three values passed.
QByteArray sixLines(const QByteArray &position, const QByteArray &size, const QByteArray &name)
{
    return lines({topLeft, position, display, size, userDataFile, name});
}

// A reading that ended early: only what came before the end is set.
SettingsOutcome endedAfter(std::optional<float> top, std::optional<float> left = std::nullopt,
                           std::optional<DisplaySize> size = std::nullopt)
{
    return {top, left, size, std::nullopt, false};
}

// The reading got past the user data header, which is what sets the final true. An empty name
// means the default user data file stays in use.
SettingsOutcome all(float top, float left, DisplaySize size, std::optional<QString> name)
{
    return {top, left, size, std::move(name), true};
}

} // namespace

class tst_SettingsReader : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
};

void tst_SettingsReader::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("existingName"); // the one name the look-up finds
    QTest::addColumn<SettingsOutcome>("expected");

    const QByteArray position("-120,45");
    const QString found = u"mine.dat"_s;

    // A file cut short after each line.
    QTest::newRow("emptyFile_appliesNothing") << QByteArray() << found << SettingsOutcome{};
    // With the position line missing altogether, both values are 0. A position line that is there
    // but empty sets nothing, as positionEmpty_appliesNothing shows.
    QTest::newRow("headerOnly_movesToTopLeftCorner")
        << lines({topLeft}) << found << endedAfter(0.0f, 0.0f);
    QTest::newRow("cutAfterPosition_keepsPosition")
        << lines({topLeft, position}) << found << endedAfter(-120.0f, 45.0f);
    // The header alone is enough to set a size: a missing word gives Regular, just as an unknown
    // word does.
    QTest::newRow("cutAfterDisplayHeader_sizeRegular")
        << lines({topLeft, position, display}) << found
        << endedAfter(-120.0f, 45.0f, DisplaySize::Regular);
    QTest::newRow("cutAfterSizeWord_keepsSize")
        << lines({topLeft, position, display, "Large"}) << found
        << endedAfter(-120.0f, 45.0f, DisplaySize::Large);
    // The header by itself already turns the check on. The missing name gives the same outcome as
    // a name that is not found.
    QTest::newRow("cutAfterUserDataHeader_defaultNameAndCheck")
        << lines({topLeft, position, display, "Small", userDataFile}) << found
        << all(-120.0f, 45.0f, DisplaySize::Small, std::nullopt);
    QTest::newRow("allSixLines_appliesEverything")
        << sixLines(position, "Small", "mine.dat") << found
        << all(-120.0f, 45.0f, DisplaySize::Small, found);

    // Other malformed files.
    QTest::newRow("otherFirstLine_appliesNothing")
        << lines({"[Position]", position, display, "Large", userDataFile, "mine.dat"}) << found
        << SettingsOutcome{};
    // Headers are compared exactly, without trimming, so one blank at the end makes this an
    // unknown line.
    QTest::newRow("headerWithTrailingBlank_endsReading")
        << lines({topLeft, position, "[Display] ", "Large", userDataFile, "mine.dat"}) << found
        << endedAfter(-120.0f, 45.0f);
    // Here mine.dat stands where the header is expected. It is not taken as the name, and the
    // check stays off.
    QTest::newRow("missingUserDataHeader_keepsSize")
        << lines({topLeft, position, display, "Large", "mine.dat"}) << found
        << endedAfter(-120.0f, 45.0f, DisplaySize::Large);
    // Without a comma there is no left part, and the reading ends there even though the other four
    // lines are well formed.
    QTest::newRow("positionWithoutComma_setsTopOnly")
        << sixLines("300", "Large", "mine.dat") << found << endedAfter(300.0f);
    QTest::newRow("positionEmpty_appliesNothing")
        << sixLines("", "Large", "mine.dat") << found << SettingsOutcome{};
    // The comma makes two parts, and a part that does not start with a number counts as 0. Unlike
    // a missing part, it does not end the reading.
    QTest::newRow("positionWords_giveZero") << sixLines("top,left", "Large", "mine.dat") << found
                                            << all(0.0f, 0.0f, DisplaySize::Large, found);
    QTest::newRow("positionEmptyParts_giveZero") << sixLines(",", "Large", "mine.dat") << found
                                                 << all(0.0f, 0.0f, DisplaySize::Large, found);

    // Leading decimal numbers.
    QTest::newRow("positionExtraParts_ignored")
        << sixLines("15,30,x,45", "Large", "mine.dat") << found
        << all(15.0f, 30.0f, DisplaySize::Large, found);
    // Each part is read as far as it makes a number: 12.5twips gives 12.5, and -3e2x gives -3
    // times 100, which is -300.
    QTest::newRow("positionTextAfterNumber_ignored")
        << sixLines("12.5twips,-3e2x", "Large", "mine.dat") << found
        << all(12.5f, -300.0f, DisplaySize::Large, found);
    // Blanks and tabs before the number are skipped, a plus sign is allowed, and digits before the
    // point are not required.
    QTest::newRow("positionSignsAndBlanks") << sixLines("  +15,\t-.5", "Large", "mine.dat") << found
                                            << all(15.0f, -0.5f, DisplaySize::Large, found);
    // An e belongs to the number only when digits follow it. Otherwise the number ends before the
    // e, giving 5 and 7 here.
    QTest::newRow("positionExponentWithoutDigits_ignored")
        << sixLines("5e,7e+", "Large", "mine.dat") << found
        << all(5.0f, 7.0f, DisplaySize::Large, found);
    QTest::newRow("positionSignedExponents")
        << sixLines("2.5E+1,-4e-1", "Large", "mine.dat") << found
        << all(25.0f, -0.4f, DisplaySize::Large, found);
    // The first part has a digit before its point and reads as 5. The second is a point with no
    // digit on either side, so it is no number and gives 0.
    QTest::newRow("positionPointWithoutDigitsAfter_countsOrNot")
        << sixLines("5.,.", "Large", "mine.dat") << found
        << all(5.0f, 0.0f, DisplaySize::Large, found);
    QTest::newRow("positionTwoSigns_noNumber") << sixLines("+-5,--5", "Large", "mine.dat") << found
                                               << all(0.0f, 0.0f, DisplaySize::Large, found);
    // Only decimal notation counts: 0x1F gives 0 and not 31. Common C library conversions accept
    // hexadecimal and inf, so replacing the parser with one of them would change these rows.
    QTest::newRow("positionHexInfNan_noNumber")
        << sixLines("0x1F,inf", "Large", "mine.dat") << found
        << all(0.0f, 0.0f, DisplaySize::Large, found);
    QTest::newRow("positionNanAndSignOnly_noNumber")
        << sixLines("nan,-", "Large", "mine.dat") << found
        << all(0.0f, 0.0f, DisplaySize::Large, found);
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38. The 400 nines are
    // too large even for a double, so both stages of overflow are covered.
    QTest::newRow("positionBeyondFloat_noNumber")
        << sixLines("1e39,-" + QByteArray(400, '9'), "Large", "mine.dat") << found
        << all(0.0f, 0.0f, DisplaySize::Large, found);

    // Size words.
    QTest::newRow("sizeLarge") << sixLines(position, "Large", "x") << found
                               << all(-120.0f, 45.0f, DisplaySize::Large, std::nullopt);
    // No file called x exists for the look-up, so the name stays unset and the row is about the
    // size alone.
    QTest::newRow("sizeRegular") << sixLines(position, "Regular", "x") << found
                                 << all(-120.0f, 45.0f, DisplaySize::Regular, std::nullopt);
    QTest::newRow("sizeMenuCaptionLarge") << sixLines(position, ookiku, "x") << found
                                          << all(-120.0f, 45.0f, DisplaySize::Large, std::nullopt);
    QTest::newRow("sizeMenuCaptionSmall") << sixLines(position, chiisaku, "x") << found
                                          << all(-120.0f, 45.0f, DisplaySize::Small, std::nullopt);
    // This caption ends up as Regular only because any unknown word does. The captions for large
    // and small are recognised as words.
    QTest::newRow("sizeMenuCaptionRegular_notASizeWord")
        << sixLines(position, futsuu, "x") << found
        << all(-120.0f, 45.0f, DisplaySize::Regular, std::nullopt);
    QTest::newRow("sizeLowerCase_regular")
        << sixLines(position, "large", "x") << found
        << all(-120.0f, 45.0f, DisplaySize::Regular, std::nullopt);
    QTest::newRow("sizeEmpty_regular") << sixLines(position, "", "x") << found
                                       << all(-120.0f, 45.0f, DisplaySize::Regular, std::nullopt);

    // The stored user data file name.
    QTest::newRow("nameNotFound_keepsDefault")
        << sixLines(position, "Large", "other.dat") << found
        << all(-120.0f, 45.0f, DisplaySize::Large, std::nullopt);
    // None has no special meaning to the reader. It keeps the default here because no such file
    // exists; the next row lets one exist, and it is taken.
    QTest::newRow("nameNone_keepsDefault") << sixLines(position, "Large", "None") << found
                                           << all(-120.0f, 45.0f, DisplaySize::Large, std::nullopt);
    QTest::newRow("nameNone_isLookedUpLikeAnyName")
        << sixLines(position, "Large", "None") << u"None"_s
        << all(-120.0f, 45.0f, DisplaySize::Large, u"None"_s);
    // The null existing name makes the look-up in read() answer no to everything, the empty name
    // included.
    QTest::newRow("nameEmpty_keepsDefault")
        << sixLines(position, "Large", "") << QString()
        << all(-120.0f, 45.0f, DisplaySize::Large, std::nullopt);
    // Looked up as the name it is: no wildcards.
    QTest::newRow("nameWithWildcard_taken") << sixLines(position, "Large", "*.dat") << u"*.dat"_s
                                            << all(-120.0f, 45.0f, DisplaySize::Large, u"*.dat"_s);
    QTest::newRow("nameWithQuestionMark_taken")
        << sixLines(position, "Large", "mine.da?") << u"mine.da?"_s
        << all(-120.0f, 45.0f, DisplaySize::Large, u"mine.da?"_s);
    // In this row and the other refused ones the look-up would say yes, so the unset name shows
    // that the reader itself turns the name down.
    QTest::newRow("nameOutsideProgramFolder_refused")
        << sixLines(position, "Large", "../mine.dat") << u"../mine.dat"_s
        << all(-120.0f, 45.0f, DisplaySize::Large, std::nullopt);
    QTest::newRow("nameInSubfolder_refused")
        << sixLines(position, "Large", "sub/mine.dat") << u"sub/mine.dat"_s
        << all(-120.0f, 45.0f, DisplaySize::Large, std::nullopt);
    QTest::newRow("nameDotDot_refused") << sixLines(position, "Large", "..") << u".."_s
                                        << all(-120.0f, 45.0f, DisplaySize::Large, std::nullopt);
    QTest::newRow("nameWithControlCharacter_refused")
        << sixLines(position, "Large", "x\ty.dat") << u"x\ty.dat"_s
        << all(-120.0f, 45.0f, DisplaySize::Large, std::nullopt);
    QTest::newRow("nameJapaneseInCp932")
        << sixLines(position, "Large", "\x8A\xE7\x95\xB6\x8E\x9A.dat") << u"顔文字.dat"_s
        << all(-120.0f, 45.0f, DisplaySize::Large, u"顔文字.dat"_s);
    QTest::newRow("nameInUtf8") << sixLines(position, "Large", u"🐱ねこ.dat"_s.toUtf8())
                                << u"🐱ねこ.dat"_s
                                << all(-120.0f, 45.0f, DisplaySize::Large, u"🐱ねこ.dat"_s);
    // ﾈｺ in CP932 is C8 BA, valid UTF-8 for Ⱥ: the file reads as UTF-8, and the name is
    // found by whichever reading names a file, UTF-8 first.
    QTest::newRow("nameOfKatakanaPairsInCp932_foundByItsCp932Reading")
        << sixLines(position, "Large", "\xC8\xBA.dat") << u"ﾈｺ.dat"_s
        << all(-120.0f, 45.0f, DisplaySize::Large, u"ﾈｺ.dat"_s);
    // The same bytes, with only the UTF-8 reading known to the look-up: C8 BA decodes to 8 * 64 +
    // 58 = 570, which is U+023A, Ⱥ.
    QTest::newRow("nameOfKatakanaPairsInCp932_utf8ReadingFirst")
        << sixLines(position, "Large", "\xC8\xBA.dat") << u"Ⱥ.dat"_s
        << all(-120.0f, 45.0f, DisplaySize::Large, u"Ⱥ.dat"_s);
    // FF occurs in no valid UTF-8 and has no CP932 reading, so it stands as the escape DC00 + FF =
    // DCFF. The look-up would accept that name, yet it must not be used.
    QTest::newRow("nameWithAByteCp932CannotRead_refused")
        << sixLines(position, "Large", "\xFF.dat") << QString(QChar(char16_t(0xDCFF))) + u".dat"_s
        << all(-120.0f, 45.0f, DisplaySize::Large, std::nullopt);
    // The settings file lies in the same folder, so the look-up finds it, but it must not become
    // the user data file.
    QTest::newRow("nameOfTheProgram_refused")
        << sixLines(position, "Large", "kaopita.ini") << u"kaopita.ini"_s
        << all(-120.0f, 45.0f, DisplaySize::Large, std::nullopt);

    // The file's encoding: UTF-8 as written now, CP932 as written before.
    QTest::newRow("sizeMenuCaptionLargeInUtf8")
        << sixLines(position, u"大きく"_s.toUtf8(), "x") << found
        << all(-120.0f, 45.0f, DisplaySize::Large, std::nullopt);
    // If the mark stayed on the first line, that line would no longer equal the header and nothing
    // at all would be applied.
    QTest::newRow("byteOrderMark_noPartOfTheFirstLine")
        << "\xEF\xBB\xBF" + sixLines(position, u"小さく"_s.toUtf8(), "mine.dat") << found
        << all(-120.0f, 45.0f, DisplaySize::Small, found);

    // Line ends and length.
    QTest::newRow("moreThanSixLines_extraIgnored") << sixLines(position, "Large", "mine.dat")
            + "[Top],[Left]\r\n0,0\r\n" << found << all(-120.0f, 45.0f, DisplaySize::Large, found);
    // Cuts exactly the final CR LF, leaving the name as the last bytes of the file.
    QTest::newRow("lastLineWithoutEnd_counts")
        << sixLines(position, "Large", "mine.dat").chopped(2) << found
        << all(-120.0f, 45.0f, DisplaySize::Large, found);
    QTest::newRow("crOnlyLineEnds")
        << lines({topLeft, position, display, "Large", userDataFile, "mine.dat"}, "\r") << found
        << all(-120.0f, 45.0f, DisplaySize::Large, found);
    QTest::newRow("lfOnlyLineEnds")
        << lines({topLeft, position, display, "Large", userDataFile, "mine.dat"}, "\n") << found
        << all(-120.0f, 45.0f, DisplaySize::Large, found);
    // A blank line is not skipped. It takes the place of the display header, does not match, and
    // ends the reading after the position.
    QTest::newRow("blankLineBetween_endsReading")
        << lines({topLeft, position, "", display, "Large", userDataFile, "mine.dat"}) << found
        << endedAfter(-120.0f, 45.0f);
}

void tst_SettingsReader::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, existingName);
    QFETCH(SettingsOutcome, expected);

    // Qt treats a null QString and an empty one as equal, so the isNull test is needed: without it
    // the row with an empty name would find a file.
    const SettingsOutcome outcome = SettingsReader::read(bytes, [&](const QString &name) {
        return !existingName.isNull() && name == existingName;
    });
    QCOMPARE(outcome, expected);
    // Text such as inf, nan or 1e39 must never reach the window as a position, so this holds for
    // all rows. Unset values are skipped because an empty optional must not be dereferenced.
    if (outcome.topTwips)
        QVERIFY(std::isfinite(*outcome.topTwips));
    if (outcome.leftTwips)
        QVERIFY(std::isfinite(*outcome.leftTwips));
}

// No application object is created; the reader is handed bytes and a callback and needs no event
// loop.
QTEST_APPLESS_MAIN(tst_SettingsReader)
#include "tst_SettingsReader.moc"
