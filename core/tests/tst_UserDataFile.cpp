/*
 * Checks how a file of one entry per line is read, added to and deleted from without disturbing
 * the bytes it already holds. Rows of bytes go one of two ways: through parse, addition, add and
 * without in memory, or through load, append and remove on a file in a fresh temporary folder.
 * What comes out is mostly compared with a new parse of the resulting bytes, so that the held
 * state and the disk cannot drift apart unseen. Refusals are checked for their code and for
 * leaving the file as it was. Each slot ending in _data fills the table for the slot named without
 * that ending, which Qt Test then runs once per row.
 */
#include "UserDataFile.h"

#include "Cp932Codec.h"
#include "LineSplitter.h"
#include "Utf8Codec.h"

#include "FileBytes.h"
#include "LargeInputs.h"
#include "ResultChecks.h"
#include "UnprivilegedUser.h"
#include "UnstorableEntries.h"
#include "UserDataFormats.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// An alias for the shared marker. It is told apart by comparing contents, so its bytes must differ
// from those of each real fixture, the empty file included.
const QByteArray &noFile = NoFile;

// A table's file: none at all for noFile.
void writeFixture(const QString &path, const QByteArray &bytes)
{
    // An empty array still goes to writeBytes, so the rows can tell a file of 0 bytes from a path
    // where nothing exists.
    if (bytes != noFile)
        writeBytes(path, bytes);
}

// The character that stands in an entry for a byte that could not be decoded: a lone low
// surrogate, 0x82 giving U+DC82. Well-formed UTF-16 never holds one by itself, so it cannot be
// confused with real text.
QString escape(uchar byte)
{
    return QString(QChar(0xDC00 + byte));
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// U+FEFF in UTF-8. These three bytes are a mark only at the very front of a file; further on they
// are a character of an entry.
const QByteArray bom("\xEF\xBB\xBF");

// A file from Windows: 顔 in CP932 is 8A E7, which is no UTF-8.
const QByteArray cp932File("(^_^)\r\n\x8A\xE7\r\n");

// Characters CP932 does not hold.
const QString bear = u"ʕ•ᴥ•ʔ"_s;
// Its characters beyond ASCII each take two bytes in UTF-8, while bear also holds three-byte ones.
// The rows on 2-byte sequences depend on that.
const QString lenny = u"( ͡° ͜ʖ ͡°)"_s;

} // namespace

// The fixture keeps no members: each run builds its own file and folder, so rows can run alone or
// in another order.
class tst_UserDataFile : public QObject
{
    Q_OBJECT

private slots:
    void load_data();
    void load();
    void load_longMixedFile_sameAsLineByLine();
    void load_limits_data();
    void load_limits();
    void load_unreadableFile_fails();

    void format_data();
    void format();
    void countsAsNew_data();
    void countsAsNew();

    void addition_data();
    void addition();
    void addition_refused_data();
    void addition_refused();

    void append_data();
    void append();
    void append_refusedEntry_writesNothing_data();
    void append_refusedEntry_writesNothing();
    void append_pastALimit_refusedAndWritesNothing_data();
    void append_pastALimit_refusedAndWritesNothing();

    void without_takesOutTheLineOrRefuses_data();
    void without_takesOutTheLineOrRefuses();
    void addThenWithout_sameAsParsedFile();
    void add_formatAsParsed_data();
    void add_formatAsParsed();
    void registerAndDelete_keepEncodingAndOtherEntries_data();
    void registerAndDelete_keepEncodingAndOtherEntries();

    void remove_lastEntryGone_nextRegisterWritesANewFile();
    void remove_changedOnDisk_writesNothing_data();
    void remove_changedOnDisk_writesNothing();
    void remove_readOnlyFolder_leavesFile();
};

// Pairs file bytes with the entries they must give. Only lines of no bytes are dropped; spaces,
// repeated lines and undecodable bytes count as entries, in file order.
void tst_UserDataFile::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");

    // A file that does not exist is no error: load must succeed and give an empty list.
    QTest::newRow("missingFile_noEntries") << noFile << QStringList();
    QTest::newRow("emptyFile_noEntries") << QByteArray() << QStringList();
    QTest::newRow("emptyLinesOnly_noEntries") << "\r\n\r\n\r\n"_ba << QStringList();
    QTest::newRow("firstLineEmpty_laterEntriesListed")
        << "\r\n(^_^)\r\n(;_;)\r\n"_ba << QStringList{u"(^_^)"_s, u"(;_;)"_s};
    QTest::newRow("emptyLinesBetween_skipped")
        << "a\r\n\r\n\r\nb\r\n"_ba << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("commasAndQuotes_oneEntryEach")
        << "(*^,^*)\r\n\"(^o^)\",\"x\"\r\n"_ba << QStringList{u"(*^,^*)"_s, u"\"(^o^)\",\"x\""_s};
    // Nothing is trimmed from a line but its line end. The escape \xdc stops before the letter o
    // because o is no hex digit, so 81 DC, o, 81 DC are five bytes.
    QTest::newRow("edgeSpaces_kept")
        << " (\x81\xdco\x81\xdc)\r\n(^_^) \r\n"_ba << QStringList{u" (⌒o⌒)"_s, u"(^_^) "_s};
    QTest::newRow("spacesOnly_isAnEntry") << "   \r\n"_ba << QStringList{u"   "_s};
    QTest::newRow("equalEntries_allListed")
        << "(^_^)\r\n(^_^)\r\n"_ba << QStringList{u"(^_^)"_s, u"(^_^)"_s};
    // Some Shift_JIS tables map 81 60 to the wave dash U+301C. Here it must give the fullwidth
    // tilde U+FF5E, and the other codes their fullwidth forms likewise.
    QTest::newRow("cp932Table_microsoftMapping")
        << "\x8a\xe7\x81\x60\x81\x5f\x81\x7c\x81\xca\r\n"_ba << QStringList{u"顔～＼－￢"_s};
    QTest::newRow("crOnlyLineEnds") << "a\rb\r"_ba << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("lfOnlyLineEnds") << "a\nb\n"_ba << QStringList{u"a"_s, u"b"_s};
    // LF followed by CR is two line ends with an empty line between them, which is skipped, so e
    // comes straight after d.
    QTest::newRow("mixedLineEnds")
        << "a\r\nb\nc\rd\n\re"_ba << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
    QTest::newRow("lastLineWithoutEnd_counts") << "a\r\nb"_ba << QStringList{u"a"_s, u"b"_s};
    // 82 opens a two-byte code, but CR cannot be its second byte: 82 alone becomes an escape and
    // CR LF still ends the line.
    QTest::newRow("invalidBytes_keptAsEscapes")
        << "(^_^)\x82\r\n\xff\r\n"_ba << QStringList{u"(^_^)"_s + escape(0x82), escape(0xff)};
}

// Reads through the disk; for noFile the fresh folder guarantees that the path does not exist.
void tst_UserDataFile::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeFixture(path, bytes);

    const ResultOf<UserDataFile> loaded = UserDataFile::load(path);
    // Must come before the arrow below, which needs a loaded file to point at.
    QVERIFY_RESULT(loaded);
    QCOMPARE(loaded->entries(), entries);
}

// Builds the expected list by a second route, splitting first and then decoding each line by
// itself, and requires load to give the same for the whole file.
void tst_UserDataFile::load_longMixedFile_sameAsLineByLine()
{
    // Long enough that lines are decoded in several runs; broken lead bytes stand right
    // before line ends and at run borders.
    const QList<QByteArray> texts{"(^_^)"_ba,    ""_ba,  "\x82"_ba,    "\x8a\xe7\x81\x60"_ba,
                                  "\x81\xff"_ba, " "_ba, "\xb1\x80"_ba};
    // The end changes after each pass over the seven texts, so 28 lines bring every text together
    // with every end. For i = 8 the text is empty, no number is added and the end is a lone CR;
    // for i = 9 a broken 82 is followed by the digit 9 and a CR.
    const QList<QByteArray> ends{"\r\n"_ba, "\r"_ba, "\n"_ba, "\n\r"_ba};
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += texts[i % texts.size()] + (i % 2 ? QByteArray::number(i) : QByteArray())
            + ends[(i / 7) % ends.size()];
    // Ends the file in the middle of a two-byte code, with no line end behind it.
    bytes += "\x82"_ba;

    QStringList expected;
    // CP932 can be taken for granted: a lone 82 is never valid UTF-8 and there is no byte order
    // mark, so load has to arrive at the same encoding.
    Cp932Codec codec;
    for (const QByteArrayView line : LineSplitter::split(bytes)) {
        if (!line.isEmpty())
            expected.append(codec.decode(line));
    }
    QVERIFY(expected.size() > 500);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeFixture(path, bytes);
    const ResultOf<UserDataFile> loaded = UserDataFile::load(path);
    QVERIFY_RESULT(loaded);
    QCOMPARE(loaded->entries(), expected);
}

namespace {

// `count` lines of `line`, each ended by CR LF.
QByteArray repeated(const QByteArray &line, qsizetype count)
{
    QByteArray bytes;
    // Worth reserving: 32767 lines of 1024 two-byte characters and CR LF come to 2050 * 32767 =
    // 67,172,350 bytes.
    bytes.reserve((line.size() + 2) * count);
    for (qsizetype i = 0; i < count; ++i)
        bytes += line + "\r\n";
    return bytes;
}

// A refusal past a limit as the rows name it: the code, the limit and the line it is at.
QString refusalOf(const Result &result)
{
    QString text =
        QString::fromLatin1(resultCodeName(result.code())) + u' ' + QString::number(result.limit());
    // A line number of 0 means that no line is to blame, as when there are too many entries or the
    // text to add is itself too long.
    if (result.lineNumber() > 0)
        text += u" at line "_s + QString::number(result.lineNumber());
    return text;
}

// Also a selector: load_limits compares a row's refusal with this string to know which code to
// expect.
const QString tooManyEntries = u"TooManyEntries 32767"_s;

// The number counts the file's lines from 1, empty ones included, so it can be higher than the
// position of the entry in the list.
QString lineTooLong(int line)
{
    return u"LineTooLong 1024 at line %1"_s.arg(line);
}

} // namespace

// How long the fullest file takes is measured by bench_core and bench_ui.
void tst_UserDataFile::load_limits_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Rows that are refused put 0 here, which load_limits then does not look at.
    QTest::addColumn<qsizetype>("entries"); // when loaded
    QTest::addColumn<QString>("refusal");   // the reason, when refused

    // 2048 bytes but 1024 characters: the line limit goes by decoded text, not by bytes.
    const QByteArray kanji1024 = QByteArray("\x8a\xe7").repeated(1024); // 顔 in CP932
    const QByteArray kanji1025 = QByteArray("\x8a\xe7").repeated(1025);
    // The highest count that is taken; the next row has one entry more and must be refused as a
    // whole rather than cut short.
    QTest::newRow("32767 entries, loaded")
        << LargeInputs::numberedEntries(32767) << qsizetype(32767) << QString();
    QTest::newRow("32768 entries, refused")
        << LargeInputs::numberedEntries(32768) << qsizetype(0) << tooManyEntries;
    // Each CR LF becomes three line ends, which puts two empty lines after it. The limit counts
    // entries, not lines.
    QTest::newRow("32767 entries and empty lines, loaded")
        << LargeInputs::numberedEntries(32767).replace("\r\n", "\r\n\r\n\n") << qsizetype(32767)
        << QString();
    // Without its mark the first line is empty, so it does not use up one of the 32767 places.
    QTest::newRow("a byte order mark alone on its line and 32767 entries, loaded")
        << bom + "\r\n" + LargeInputs::numberedEntries(32767) << qsizetype(32767) << QString();
    // Both limits are reached at once, and reaching them is still allowed.
    QTest::newRow("32767 entries at the line limit, loaded")
        << repeated(kanji1024, 32767) << qsizetype(32767) << QString();
    QTest::newRow("1025 characters, refused naming its line") << "a\r\n\r\n" + kanji1025
            + "\r\nb\r\n" << qsizetype(0) << lineTooLong(3);
    // 3075 bytes: only the decoded line tells that it is too long.
    QTest::newRow("1025 characters of three-byte UTF-8, refused")
        << bom + "a\n" + utf8(u"顔"_s.repeated(1025)) << qsizetype(0) << lineTooLong(2);
    // The emoji is two UTF-16 units, so 512 of them make exactly 1024, though they are 2048 bytes
    // in UTF-8.
    QTest::newRow("1024 units of surrogate pairs, loaded")
        << bom + utf8(u"😀"_s.repeated(512)) << qsizetype(1) << QString();
    // 1 + 2 * 512 = 1025 units, one too many, though there are only 513 characters. The limit
    // counts UTF-16 units.
    QTest::newRow("1025 units with a surrogate pair, refused")
        << bom + utf8(u"a"_s + u"😀"_s.repeated(512)) << qsizetype(0) << lineTooLong(1);
    QTest::newRow("a line of 10 MB, refused unread")
        << "a\rb\r" + LargeInputs::longLineWithBadLastByte() << qsizetype(0) << lineTooLong(3);
}

// An empty refusal marks a row that must load; the others must fail with the right code, limit,
// line and path.
void tst_UserDataFile::load_limits()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, entries);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeFixture(path, bytes);

    const ResultOf<UserDataFile> loaded = UserDataFile::load(path);
    if (refusal.isEmpty()) {
        QVERIFY_RESULT(loaded);
        QCOMPARE(loaded->entries().size(), entries);
        // The count alone would not show that the end of the file was decoded properly; the last
        // entry does, with parse as the reference.
        QCOMPARE(loaded->entries().last(), UserDataFile::parse(bytes).entries().last());
    } else {
        QCOMPARE(loaded.code(),
                 refusal == tooManyEntries ? Result::Code::TooManyEntries
                                           : Result::Code::LineTooLong);
        QCOMPARE(refusalOf(loaded.result()), refusal);
        // The failed result carries the path along, so a caller can tell which file was refused.
        QCOMPARE(loaded.path(), path);
        // No file comes with a refusal, so no entries either.
        QVERIFY(!loaded.isOk());
    }
}

void tst_UserDataFile::load_unreadableFile_fails()
{
    // Permission bits do not hold root back, so the test means nothing under root and fails with
    // that message instead. It stands before dir, so it is destroyed after the folder has been
    // removed.
    const UnprivilegedUser user;
    QVERIFY2(user, "root reads any file");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeFixture(path, "(^_^)\r\n"_ba);
    // The file exists but cannot be opened for reading. That must be an error, unlike a missing
    // file: an empty list here would hide entries that are still on disk.
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));

    const ResultOf<UserDataFile> loaded = UserDataFile::load(path);
    QVERIFY(!loaded.isOk());
    QVERIFY(!loaded.reason().isEmpty());
}

// Expected outcome of detection. A mark settles on UTF-8; without one, bytes that are valid UTF-8
// are read so and others as CP932. The line end is the one kind the file uses, or CR LF when there
// is none or a mixture.
void tst_UserDataFile::format_data()
{
    using Encoding = UserDataFile::Encoding;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<bool>("hasBom");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("empty file: CR LF")
        << QByteArray() << Encoding::Utf8 << false << "\r\n"_ba << QStringList();
    QTest::newRow("no ended line: CR LF")
        << "a"_ba << Encoding::Utf8 << false << "\r\n"_ba << QStringList{u"a"_s};
    // The open last line has no end of its own and does not spoil the verdict; the empty line's LF
    // counts like the others.
    QTest::newRow("all LF") << "a\n\nb"_ba << Encoding::Utf8 << false << "\n"_ba
                            << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("all CR alone") << "a\r\rb\r"_ba << Encoding::Utf8 << false << "\r"_ba
                                  << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("LF and CR LF mixed: CR LF")
        << "a\nb\r\n"_ba << Encoding::Utf8 << false << "\r\n"_ba << QStringList{u"a"_s, u"b"_s};
    // The same two bytes in the other order would be one line end. Here they are one LF and one
    // CR, thus a mixture, which falls back to CR LF.
    QTest::newRow("LF then CR is two ends, mixed")
        << "a\n\r"_ba << Encoding::Utf8 << false << "\r\n"_ba << QStringList{u"a"_s};
    QTest::newRow("UTF-8 with kana")
        << utf8(u"(・∀・)\n"_s) << Encoding::Utf8 << false << "\n"_ba << QStringList{u"(・∀・)"_s};
    QTest::newRow("UTF-8 with a 4-byte sequence") << utf8(u"(^_^)😀\r\n"_s) << Encoding::Utf8
                                                  << false << "\r\n"_ba << QStringList{u"(^_^)😀"_s};
    QTest::newRow("byte order mark, not part of the first line") << bom
            + "a\r\n" << Encoding::Utf8 << true << "\r\n"_ba << QStringList{u"a"_s};
    QTest::newRow("byte order mark alone")
        << bom << Encoding::Utf8 << true << "\r\n"_ba << QStringList();
    // With a mark, bad bytes no longer tip the file over to CP932. E3 81 is a sequence cut short
    // and gives two escapes; FF gives one, and E3 81 82 after it is still read as あ.
    QTest::newRow("byte order mark, then bytes that are not UTF-8: escapes")
        << bom + "\xE3\x81\r\n\xFF\xE3\x81\x82\r\n"
        << Encoding::Utf8 << true << "\r\n"_ba
        << QStringList{escape(0xE3) + escape(0x81), escape(0xFF) + u"あ"_s};
    QTest::newRow("a byte order mark later is a character")
        << "a\r\n" + bom + "b\r\n"
        << Encoding::Utf8 << false << "\r\n"_ba << QStringList{u"a"_s, u"\uFEFFb"_s};
    // "(^_^)ﾉｼ" in CP932 is valid UTF-8 for "(^_^)ɼ", and reads so, as in the editors.
    QTest::newRow("2-byte UTF-8 sequences only: UTF-8")
        << "(^_^)\xC9\xBC\r\n"_ba << Encoding::Utf8 << false << "\r\n"_ba
        << QStringList{u"(^_^)ɼ"_s};
    // CP932 cannot read ( ͡° ͜ʖ ͡°) without escapes: CD 9C CA 96 20 ends in a lead byte
    // before a space.
    QTest::newRow("2-byte UTF-8 sequences only that CP932 cannot read: UTF-8")
        << utf8(lenny + u"\n"_s) << Encoding::Utf8 << false << "\n"_ba << QStringList{lenny};
    QTest::newRow("UTF-8 but for one byte: CP932")
        << utf8(u"(・∀・)\r\n"_s) + "\x8A\xE7\r\n"
        << Encoding::Cp932 << false << "\r\n"_ba
        << QStringList{Cp932Codec().decode(utf8(u"(・∀・)"_s)), u"顔"_s};
    // E0 80 AF would be a three-byte spelling of U+002F, which UTF-8 forbids. In CP932, E0 80 is 烙
    // and AF is ｯ.
    QTest::newRow("overlong form is not UTF-8")
        << "\xE0\x80\xAF\r\n"_ba << Encoding::Cp932 << false << "\r\n"_ba << QStringList{u"烙ｯ"_s};
    // By its bit pattern ED A0 80 would be U+D800, half of a surrogate pair, which UTF-8 may not
    // encode.
    QTest::newRow("encoded surrogate is not UTF-8")
        << "\xED\xA0\x80\r\n"_ba << Encoding::Cp932 << false << "\r\n"_ba
        << QStringList{Cp932Codec().decode("\xED\xA0\x80")};
    // By its bit pattern F4 90 80 80 would be U+110000, one past the last code point.
    QTest::newRow("beyond U+10FFFF is not UTF-8")
        << "\xF4\x90\x80\x80"_ba << Encoding::Cp932 << false << "\r\n"_ba
        << QStringList{Cp932Codec().decode("\xF4\x90\x80\x80")};
    // CP932 has several codes for some characters. ED 40 reads as 纊 here, while addition_data
    // shows the same character being written as FA 5C; reading must accept both.
    QTest::newRow("NEC and IBM codes as Windows reads them")
        << "\xFA\x4A\xED\x40\x87\x90\xEE\xEF\xFA\x58\r\n"_ba << Encoding::Cp932 << false
        << "\r\n"_ba << QStringList{u"Ⅰ纊≒ⅰ㈱"_s};
    // The formats the user's list and the window read too.
    for (const UserDataFormat &shared : userDataFormats())
        QTest::newRow(shared.row) << shared.bytes << shared.encoding << shared.bom << shared.lineEnd
                                  << shared.entries;
}

// Works on parse alone, with no disk, and then checks that entries and bytes can be traced to each
// other.
void tst_UserDataFile::format()
{
    QFETCH(QByteArray, bytes);
    const UserDataFile file = UserDataFile::parse(bytes);
    QTEST(file.encoding(), "encoding");
    QTEST(file.hasBom(), "hasBom");
    QTEST(file.lineEnd().toByteArray(), "lineEnd");
    QTEST(file.entries(), "entries");
    // The bytes are held as they came, mixed line ends and undecodable bytes included. Encoding
    // the entries again could not give them back.
    QCOMPARE(file.bytes(), bytes);
    // Each entry knows its line: the bytes there decode to it.
    for (qsizetype i = 0; i < file.entries().size(); ++i) {
        // The index is that of the entry, not of the line in the file. The offsets count from the
        // front of the whole file, mark included, so they can be used to cut its bytes directly.
        const LineSplitter::Line &line = file.entryLine(i);
        // end() lies behind the line end, so for the last line it may equal the size but never
        // exceed it.
        QVERIFY(line.end() <= bytes.size());
        const QByteArray own = bytes.sliced(line.start, line.size);
        QCOMPARE(file.encoding() == UserDataFile::Encoding::Utf8 ? Utf8Codec::decode(own)
                                                                 : Cp932Codec().decode(own),
                 file.entries()[i]);
    }
}

// A file counts as new when it has nothing but line ends, or no bytes at all; the next
// registration then replaces it whole. A mark already fixes the encoding, so a file with one is
// added to instead.
void tst_UserDataFile::countsAsNew_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isNew");

    QTest::newRow("0 bytes") << QByteArray() << true;
    QTest::newRow("the empty line a last deletion leaves") << "\r\n"_ba << true;
    // LF, CR and CR LF: three empty lines, each ended differently.
    QTest::newRow("empty lines of every line end") << "\n\r\r\n"_ba << true;
    QTest::newRow("a space is an entry") << " "_ba << false;
    // The byte shows up as an escape in the list. If the file counted as new, the next
    // registration would wipe it out.
    QTest::newRow("an undecodable byte is an entry") << "\r\n\x82\r\n"_ba << false;
    QTest::newRow("byte order mark alone") << bom << false;
    QTest::newRow("byte order mark and one empty line") << bom + "\r\n" << false;
}

void tst_UserDataFile::countsAsNew()
{
    QFETCH(QByteArray, bytes);
    QTEST(UserDataFile::parse(bytes).countsAsNew(), "isNew");
}

// Gives the bytes to be written and the entry as it will read back. The two texts differ where
// CP932 can hold only a twin of what was typed.
void tst_UserDataFile::addition_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("appended");
    QTest::addColumn<QString>("entry");

    // Code page 932 holds these four only as their look-alike twin, as Windows stores them.
    QTest::newRow("wave dash stored as fullwidth tilde")
        << cp932File << u"(^_^)\u301C"_s << "(^_^)\x81\x60\r\n"_ba << u"(^_^)～"_s;
    // U+2212 goes to 81 7C, which reads back as U+FF0D; the entry must be the character read back,
    // not the one typed.
    QTest::newRow("minus sign stored as fullwidth hyphen-minus")
        << cp932File << u"\u2212"_s << "\x81\x7C\r\n"_ba << u"－"_s;
    QTest::newRow("double vertical line stored as parallel to")
        << cp932File << u"\u2016"_s << "\x81\x61\r\n"_ba << u"∥"_s;
    QTest::newRow("em dash stored as horizontal bar")
        << cp932File << u"\u2014"_s << "\x81\x5C\r\n"_ba << u"―"_s;
    QTest::newRow("the twins themselves")
        << cp932File << u"～－∥―"_s << "\x81\x60\x81\x7C\x81\x61\x81\x5C\r\n"_ba << u"～－∥―"_s;
    // UTF-8 holds every character as it is.
    QTest::newRow("UTF-8 file keeps the wave dash")
        << utf8(u"顔\n"_s) << u"\u301C\u2212"_s << utf8(u"\u301C\u2212\n"_s) << u"\u301C\u2212"_s;
    QTest::newRow("UTF-8 file takes an emoji")
        << bom << u"(^_^)😀"_s << utf8(u"(^_^)😀\r\n"_s) << u"(^_^)😀"_s;
    // Only the new line uses FA 5C; the ED 40 already in the file stays as it is.
    QTest::newRow("duplicate code: the character comes back as Windows writes it")
        << "\xED\x40\r\n"_ba << u"纊"_s << "\xFA\x5C\r\n"_ba << u"纊"_s;
    // The last line b has no end, so the addition begins with one. Without it the file would hold
    // bc as a single entry.
    QTest::newRow("open last line ended with the file's line end")
        << "a\nb"_ba << u"c"_s << "\nc\n"_ba << u"c"_s;
    // With no ended line to copy from, CR LF is used both to close a and to end c.
    QTest::newRow("open last line, no ended line: CR LF")
        << "a"_ba << u"c"_s << "\r\nc\r\n"_ba << u"c"_s;
    QTest::newRow("lone CR file") << "a\r"_ba << u"c"_s << "c\r"_ba << u"c"_s;
    // The mark is not a line left open, so no line end goes in front, and the mark itself is not
    // written again.
    QTest::newRow("byte order mark alone: nothing to end")
        << bom << u"あ"_s << utf8(u"あ\r\n"_s) << u"あ"_s;
    // A new file is written whole: a byte order mark, the line in UTF-8, CR LF.
    QTest::newRow("new file: UTF-8 with a byte order mark")
        << QByteArray() << bear << bom + utf8(bear) + "\r\n"
        << bear;
    QTest::newRow("new file keeps the wave dash")
        << QByteArray() << u"\u301C"_s << bom + utf8(u"\u301C\r\n"_s) << u"\u301C"_s;
    // In CP932 this text is E0 A0 B1, which is also the valid UTF-8 for U+0831. Written as UTF-8
    // behind a mark it can be read in only one way.
    QTest::newRow("new file takes what CP932 bytes would misread")
        << QByteArray() << u"燿ｱ"_s << bom + utf8(u"燿ｱ\r\n"_s) << u"燿ｱ"_s;
    // The bytes stand for the whole file here: neither the two empty lines nor their LF carries
    // over.
    QTest::newRow("empty lines in LF: the new file drops them")
        << "\n\n"_ba << lenny << bom + utf8(lenny) + "\r\n"
        << lenny;
    // ASCII alone reads as UTF-8, and what is added to it is UTF-8, with no mark in front.
    QTest::newRow("ASCII file: the first kaomoji in UTF-8")
        << "(^_^)\r\n"_ba << u"(´ー`)"_s << utf8(u"(´ー`)\r\n"_s) << u"(´ー`)"_s;
    QTest::newRow("ASCII file takes what CP932 bytes would misread")
        << "(^_^)\r\n"_ba << u"燿ｱ"_s << utf8(u"燿ｱ\r\n"_s) << u"燿ｱ"_s;
    QTest::newRow("2-byte UTF-8 file takes a 2-byte line")
        << utf8(lenny + u"\n"_s) << u"(´Д`)"_s << utf8(u"(´Д`)\n"_s) << u"(´Д`)"_s;
}

void tst_UserDataFile::addition()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, text);
    const UserDataFile file = UserDataFile::parse(before);
    const std::optional<UserDataFile::Addition> addition = file.addition(text);
    QVERIFY(addition);
    QTEST(addition->bytes, "appended");
    QTEST(addition->entry, "entry");
    // wholeFile tells the caller what to do with the bytes: replace the file with them when true,
    // put them after its present end when false.
    QCOMPARE(addition->wholeFile, file.countsAsNew());
    // What the list shows is what the file then holds.
    const QByteArray after = addition->wholeFile ? addition->bytes : before + addition->bytes;
    // Round trip: the old entries must come back unchanged, with the new one behind them.
    QCOMPARE(UserDataFile::parse(after).entries(), file.entries() + QStringList{addition->entry});
}

// Texts that addition must turn down: those that are not exactly one non-empty line, and those
// with a character the file's encoding cannot hold.
void tst_UserDataFile::addition_refused_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << QString();
    // A lone CR ends a line too, so this text would come back as the two entries a and b.
    QTest::newRow("carriage return") << QByteArray() << u"a\rb"_s;
    QTest::newRow("line feed") << utf8(u"あ"_s) << u"a\nb"_s;
    QTest::newRow("emoji in CP932") << cp932File << u"(^_^)😀"_s;
    // One-way characters other than the twins: Windows would store a best fit.
    QTest::newRow("cent sign") << cp932File << u"\u00A2"_s;
    QTest::newRow("pound sign") << cp932File << u"\u00A3"_s;
    QTest::newRow("not sign") << cp932File << u"\u00AC"_s;
    QTest::newRow("yen sign") << cp932File << u"\u00A5"_s;
    QTest::newRow("overline") << cp932File << u"\u203E"_s;
    QTest::newRow("broken bar") << cp932File << u"\u00A6"_s;
    // Built from one UCS-4 code point, since U+E0001 lies beyond the 16-bit range and becomes a
    // surrogate pair in the QString.
    QTest::newRow("tag character") << cp932File << (u"a"_s + QString::fromUcs4(U"\U000E0001", 1));
    // An escape is not turned back into its byte 82: it stands for something unreadable and cannot
    // be registered as text in either encoding.
    QTest::newRow("escape in CP932") << cp932File << (u"a"_s + escape(0x82));
    QTest::newRow("escape in a new file") << QByteArray() << (u"a"_s + escape(0x82));
    QTest::newRow("escape in UTF-8") << utf8(u"あ"_s) << (u"a"_s + escape(0x82));
    // D83D is the first half of a surrogate pair with no second half behind it, for which UTF-8
    // has no form.
    QTest::newRow("lone surrogate in UTF-8") << utf8(u"あ"_s) << QString(QChar(char16_t(0xD83D)));
}

void tst_UserDataFile::addition_refused()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, text);
    QCOMPARE(UserDataFile::parse(before).addition(text), std::nullopt);
}

// The same rules as in addition_data, now seen as the complete file on disk before and after.
void tst_UserDataFile::append_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("missingFile_created")
        << noFile << u"顔(＾＿＾)～"_s << bom + utf8(u"顔(＾＿＾)～\r\n"_s);
    QTest::newRow("missingFile_bear") << noFile << bear << bom + utf8(bear) + "\r\n";
    QTest::newRow("emptyFile") << QByteArray() << bear << bom + utf8(bear) + "\r\n";
    // This is what deleting the last entry of a CR LF file leaves, so registering after it must
    // start a new file with a mark.
    QTest::newRow("crLfOnlyFile_writtenAnew") << "\r\n"_ba << bear << bom + utf8(bear) + "\r\n";
    QTest::newRow("emptyLinesOnly_writtenAnew") << "\r\n\n\r"_ba << u"a"_s << bom + "a\r\n";
    QTest::newRow("bomAndEmptyLine_appended") << bom + "\r\n"
                                              << bear << bom + "\r\n" + utf8(bear) + "\r\n";
    QTest::newRow("afterLastLine") << "a\r\n"_ba << u"b"_s << "a\r\nb\r\n"_ba;
    // Equal entries are allowed: the text goes in a second time instead of being refused or
    // merged.
    QTest::newRow("sameTextAgain_secondLine") << "a\r\n"_ba << u"a"_s << "a\r\na\r\n"_ba;
    QTest::newRow("spacesKept") << QByteArray() << u" (^_^) "_s << bom + " (^_^) \r\n";
    QTest::newRow("unterminatedLastLine_endedFirst")
        << "a\r\nb"_ba << u"c"_s << "a\r\nb\r\nc\r\n"_ba;
    QTest::newRow("lastLineEndedByCr_crFile") << "a\r"_ba << u"b"_s << "a\rb\r"_ba;
    QTest::newRow("lastLineEndedByLf_lfFile") << "a\n"_ba << u"b"_s << "a\nb\n"_ba;
    // The line end also keeps bytes apart: 82 followed directly by b, which is 62, would be a
    // valid CP932 pair and read as one fullwidth letter.
    QTest::newRow("unterminatedUndecodableLine_endedFirst")
        << "\x82"_ba << u"b"_s << "\x82\r\nb\r\n"_ba;
    QTest::newRow("utf8File_utf8Line")
        << utf8(u"(・∀・)\n"_s) << u"〜"_s << utf8(u"(・∀・)\n〜\n"_s);
    QTest::newRow("waveDash_cp932File_twin")
        << "\x8A\xE7\r\n"_ba << u"〜"_s << "\x8A\xE7\r\n\x81\x60\r\n"_ba;
    // An editor's file of ASCII lines: UTF-8, as the editor then reads it too.
    QTest::newRow("asciiFile_firstKaomojiInUtf8")
        << "(^_^)\n"_ba << u"(´ー`)"_s << "(^_^)\n" + utf8(u"(´ー`)\n"_s);
    QTest::newRow("asciiFile_whatCp932WouldMisreadInUtf8")
        << "a"_ba << u"燿ｱ"_s << "a\r\n" + utf8(u"燿ｱ\r\n"_s);
}

void tst_UserDataFile::append()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, entry);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeFixture(path, before);

    const Result result = UserDataFile::append(path, entry);
    QVERIFY_RESULT(result);
    QCOMPARE(readBytes(path), after);
}

void tst_UserDataFile::append_refusedEntry_writesNothing_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("entry");
    // For a lone surrogate or an escape this is the code unit itself, such as 0xDC82 for the byte
    // 82.
    QTest::addColumn<uint>("character"); // the one named as the reason; 0 for none
    QTest::addColumn<QString>("encoding");

    // The unterminated last line shows that not even its line end is written.
    for (const UnstorableEntry &unstorable : unstorableInCp932()) {
        // 8A E7 makes the file CP932. Where named is 0 the refusal blames no character, so no
        // encoding is expected either.
        QTest::newRow(unstorable.row) << "\x8A\xE7"_ba << unstorable.text << uint(unstorable.named)
                                      << (unstorable.named ? u"CP932"_s : QString());
    }
    QTest::newRow("empty") << "a"_ba << QString() << 0u << QString();
    // A file yet to be created would be UTF-8, so that is the encoding the refusal names, and the
    // failed append must not leave an empty file behind.
    QTest::newRow("escape_noFileCreated")
        << noFile << u"(^_^)"_s + escape(0x82) << 0xDC82u << u"UTF-8"_s;
    QTest::newRow("loneSurrogate_utf8File")
        << utf8(u"あ"_s) << QString(QChar(char16_t(0xD83D))) << 0xD83Du << u"UTF-8"_s;
}

// Checks why the entry was refused, then that the disk is untouched: no file where there was none,
// otherwise the very same bytes.
void tst_UserDataFile::append_refusedEntry_writesNothing()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, entry);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeFixture(path, before);

    const Result result = UserDataFile::append(path, entry);
    QFETCH(uint, character);
    // A text is refused for a character only when it is one line.
    const bool oneLine = !entry.isEmpty() && !entry.contains(u'\n') && !entry.contains(u'\r');
    // An empty text or one with a line end is NotOneLine and names no character. A single line can
    // fail here only because of a character that cannot be stored.
    QCOMPARE(result.code(), oneLine ? Result::Code::Unencodable : Result::Code::NotOneLine);
    QCOMPARE(result.unstorable().has_value(), character != 0);
    // Looks inside only when a character is given; the line above has already made sure that it is
    // there exactly when the row expects it.
    if (result.unstorable()) {
        QCOMPARE(uint(result.unstorable()->character), character);
        QTEST(result.unstorable()->encoding, "encoding");
    }
    if (before == noFile)
        QVERIFY(!QFile::exists(path));
    else
        QCOMPARE(readBytes(path), before);
}

void tst_UserDataFile::append_pastALimit_refusedAndWritesNothing_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("full file") << LargeInputs::numberedEntries(32767) << u"a"_s << tooManyEntries;
    // The line with the mark alone is empty and does not count: 32766 entries and the new one make
    // 32767, which just fits.
    QTest::newRow("a byte order mark alone and one short of full, taken")
        << bom + "\r\n" + utf8(u"(^_^)\r\n"_s).repeated(32766) << u"a"_s << QString();
    QTest::newRow("one short of full, taken")
        << LargeInputs::numberedEntries(32766) << u"a"_s << QString();
    // No line is named in this refusal, because the text is not in the file and so has no line
    // there.
    QTest::newRow("1025 characters")
        << "a\r\n"_ba << u"あ"_s.repeated(1025) << u"LineTooLong 1024"_s;
    // 3072 bytes in UTF-8, but 1024 units: the limit on adding is measured as it is on loading.
    QTest::newRow("1024 characters, taken") << "a\r\n"_ba << u"あ"_s.repeated(1024) << QString();
}

void tst_UserDataFile::append_pastALimit_refusedAndWritesNothing()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, entry);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeFixture(path, before);

    const ResultOf<UserDataFile::Addition> appended = UserDataFile::append(path, entry);
    // Rows just inside a limit share this test: the entry must be last in a fresh load, and the
    // checks for a refusal are skipped.
    if (refusal.isEmpty()) {
        QVERIFY_RESULT(appended);
        QCOMPARE(UserDataFile::load(path)->entries().last(), entry);
        return;
    }
    QCOMPARE(refusalOf(appended.result()), refusal);
    QCOMPARE(appended.path(), path);
    QCOMPARE(readBytes(path), before);
}

void tst_UserDataFile::without_takesOutTheLineOrRefuses_data()
{
    QTest::addColumn<QByteArray>("before");
    // Position in the list of entries; empty lines are not counted.
    QTest::addColumn<int>("removed");
    // Empty can stand for a refusal because the deletions taken in these rows leave at least one
    // line end.
    QTest::addColumn<QByteArray>("expected"); // empty: refused

    // Equal entries are told apart by position alone. Going by text, index 2 in the next row would
    // take out the first a instead.
    QTest::newRow("equal entries, the first goes") << "a\r\nb\r\na\r\n"_ba << 0 << "b\r\na\r\n"_ba;
    QTest::newRow("equal entries, the last goes") << "a\r\nb\r\na\r\n"_ba << 2 << "a\r\nb\r\n"_ba;
    // Only a and its LF go. The empty lines, the mixed line ends and the open last line c are left
    // as they were.
    QTest::newRow("empty lines and other line ends stay")
        << "\r\na\nb\r\rc"_ba << 0 << "\r\nb\r\rc"_ba;
    // The CR before and the LF after now make one line end, the empty line's LF with it.
    QTest::newRow("lone CR, then the line, then an empty line's LF")
        << "a\rb\n\nc\r\n"_ba << 1 << "a\r\nc\r\n"_ba;
    // The line before keeps its CR LF, so the file ends closed and a later addition puts no line
    // end in front.
    QTest::newRow("open last line goes alone") << "a\r\nb"_ba << 1 << "a\r\n"_ba;
    QTest::newRow("before an open last line") << "a\r\nb"_ba << 0 << "b"_ba;
    QTest::newRow("undecodable lines keep their bytes")
        << "\x82\r\n(^_^)\r\n\x81\xff\xfd\r\n"_ba << 1 << "\x82\r\n\x81\xff\xfd\r\n"_ba;
    // Writing the remaining lines out again would turn ED 40 into FA 5C; they must be carried over
    // byte for byte.
    QTest::newRow("duplicate codes keep their bytes")
        << "\xED\x40\r\nx\r\n\x87\x90\r\n"_ba << 1 << "\xED\x40\r\n\x87\x90\r\n"_ba;
    QTest::newRow("byte order mark stays when line 1 goes") << bom + "a\r\nb\r\n"
                                                            << 0 << bom + "b\r\n";
    // With no entries left the file shrinks to one empty line in its own line end. It then counts
    // as new.
    QTest::newRow("only entry: one empty line in CR LF") << "\r\na\r\n\r\n"_ba << 0 << "\r\n"_ba;
    QTest::newRow("only entry: one empty line in LF") << "a\n"_ba << 0 << "\n"_ba;
    QTest::newRow("only entry: one empty line in CR") << "\ra\r"_ba << 0 << "\r"_ba;
    QTest::newRow("only entry, no line end: CR LF") << "a"_ba << 0 << "\r\n"_ba;
    // The mark outlives the last entry, so this file does not count as new and keeps its LF.
    QTest::newRow("only entry: byte order mark and one empty line")
        << bom + utf8(u"あ\n"_s) << 0 << bom + "\n";
    // Valid UTF-8 less a line reads as UTF-8: no byte order mark is needed.
    QTest::newRow("UTF-8 left ASCII-only stays as it is")
        << utf8(u"(^_^)\r\n(・∀・)\r\n"_s) << 1 << "(^_^)\r\n"_ba;
    QTest::newRow("UTF-8 left that CP932 cannot read stays as it is")
        << utf8(lenny + u"\n(・∀・)\n"_s) << 1 << utf8(lenny + u"\n"_s);
    QTest::newRow("only entry of a new file: byte order mark and CR LF, 5 bytes") << bom
            + utf8(bear) + "\r\n" << 0 << bom + "\r\n";
    QTest::newRow("UTF-8 left with 2-byte characters only stays as it is")
        << utf8(u"(´Д`)\r\n(・∀・)\r\n"_s) << 1 << utf8(u"(´Д`)\r\n"_s);
    // U+FEFF at the start would pass for a mark and go; one in front keeps it a character.
    QTest::newRow("UTF-8 whose first line left starts with U+FEFF gets a byte order mark")
        << utf8(u"a\r\n\uFEFF(・∀・)\r\n"_s) << 0 << bom + utf8(u"\uFEFF(・∀・)\r\n"_s);
    // CP932 has no mark of its own: 燿ｱ alone would read as U+0831.
    QTest::newRow("CP932 left that would read as UTF-8 is refused")
        << "\xE0\xA0\xB1\r\n\x8A\xE7\r\n"_ba << 1 << QByteArray();
    // Left alone, EF BB BF would be taken for a byte order mark and the remaining entry would
    // vanish from the list.
    QTest::newRow("CP932 left that would read as UTF-8 with a mark is refused")
        << "\x8A\xE7\r\n\xEF\xBB\xBF\r\n"_ba << 0 << QByteArray();
    // ASCII lines read the same either way: nothing to refuse.
    QTest::newRow("CP932 left ASCII-only is taken")
        << "(^_^)\r\n\x8A\xE7\r\n(;_;)\n"_ba << 1 << "(^_^)\r\n(;_;)\n"_ba;
}

// First asks without for the outcome in memory, then has remove do the same on disk, and requires
// both to agree.
void tst_UserDataFile::without_takesOutTheLineOrRefuses()
{
    QFETCH(QByteArray, before);
    QFETCH(int, removed);
    const UserDataFile file = UserDataFile::parse(before);
    const std::optional<UserDataFile> after = file.without(removed);
    QFETCH(QByteArray, expected);
    if (expected.isEmpty()) {
        QCOMPARE(after.has_value(), false);
        // A deletion from such a file says why it is refused, and writes nothing.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"user.dat"_s);
        writeFixture(path, before);
        // A copy, because remove changes the file it is given when it succeeds; file stays as the
        // reference.
        UserDataFile loaded = file;
        QCOMPARE(UserDataFile::remove(path, loaded, removed).code(),
                 Result::Code::EncodingWouldChange);
        QCOMPARE(readBytes(path), before);
        QCOMPARE(loaded.bytes(), before);
        QCOMPARE(loaded.entries(), file.entries());
        return;
    }
    QVERIFY(after);
    QCOMPARE(after->bytes(), expected);
    QStringList entries = file.entries();
    entries.removeAt(removed);
    QCOMPARE(after->entries(), entries);
    // Kept in step with its bytes, as a load of them would give it.
    const UserDataFile parsed = UserDataFile::parse(after->bytes());
    QCOMPARE(parsed.entries(), entries);
    // The encoding may rightly differ from the one before: a CP932 file left with ASCII lines only
    // is read as UTF-8 from then on.
    QCOMPARE(after->encoding(), parsed.encoding());
    QCOMPARE(after->lineEnd(), parsed.lineEnd());
    // Lines before the cut can change too. When b goes from "a\rb\n\nc\r\n", a's CR joins the LF
    // behind it and the end of a's line moves from 2 to 3.
    for (qsizetype i = 0; i < entries.size(); ++i)
        QCOMPARE(after->entryLine(i), parsed.entryLine(i));

    // A deletion writes those bytes, and holds them then.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeFixture(path, before);
    UserDataFile loaded = file;
    QVERIFY_RESULT(UserDataFile::remove(path, loaded, removed));
    QCOMPARE(readBytes(path), expected);
    QCOMPARE(loaded.bytes(), expected);
    QCOMPARE(loaded.entries(), entries);
}

void tst_UserDataFile::addThenWithout_sameAsParsedFile()
{
    // An addition kept in memory leaves the file as a load of its bytes would give it, so
    // that a later deletion takes out the right bytes.
    for (const QByteArray &before : {"a"_ba, "a\n"_ba, bom, utf8(u"あ\r"_s), "\r\n"_ba}) {
        UserDataFile file = UserDataFile::parse(before);
        const std::optional<UserDataFile::Addition> addition = file.addition(u"x"_s);
        QVERIFY(addition);
        // Brings the held file up to date without reading it again: bytes, entries and line
        // positions all have to follow.
        file.add(*addition);
        const UserDataFile parsed =
            UserDataFile::parse(addition->wholeFile ? addition->bytes : before + addition->bytes);
        QCOMPARE(file.bytes(), parsed.bytes());
        QCOMPARE(file.entries(), parsed.entries());
        for (qsizetype i = 0; i < parsed.entries().size(); ++i)
            QCOMPARE(file.entryLine(i), parsed.entryLine(i));
        // Line positions that are off would cut the wrong bytes here. Each of the five files has
        // an entry 0 by now, if only x itself.
        QCOMPARE(file.without(0)->bytes(), parsed.without(0)->bytes());
    }
}

// The first rows make the addition for the very bytes held, the later ones for a file that has
// since changed on disk.
void tst_UserDataFile::add_formatAsParsed_data()
{
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<QByteArray>("onDisk"); // what the addition is made for
    QTest::addColumn<QString>("text");

    QTest::newRow("LF file") << "a\n"_ba
                             << "a\n"_ba << u"x"_s;
    QTest::newRow("CR file, open last line") << "a\rb"_ba
                                             << "a\rb"_ba << u"x"_s;
    QTest::newRow("no line end yet") << "a"_ba
                                     << "a"_ba << u"x"_s;
    QTest::newRow("CP932 file") << cp932File << cp932File << u"(・∀・)"_s;
    QTest::newRow("UTF-8 file with a mark")
        << bom + utf8(u"あ\n"_s) << bom + utf8(u"あ\n"_s) << bear;
    // The file changed on disk since the load: the addition holds the disk's line end or
    // encoding, and the bytes held here then read otherwise than before.
    QTest::newRow("loaded LF, CR LF on disk") << "a\n"_ba
                                              << "a\r\n"_ba << u"x"_s;
    // あ is E3 81 82 in the bytes held, and い comes from the CP932 disk file as 82 A2. Together
    // they are not valid UTF-8, so the held file has to turn into CP932.
    QTest::newRow("loaded UTF-8, CP932 on disk") << utf8(u"あ\n"_s) << "\x82\xA0\n"_ba << u"い"_s;
    // The disk's last line is closed, so the addition starts with no line end. Put behind the open
    // a it gives "ax\r\n", a single entry.
    QTest::newRow("loaded open last line, closed on disk") << "a"_ba
                                                           << "a\r\n"_ba << u"x"_s;
}

// A registration kept in memory leaves the format as a load of the same bytes gives it,
// so that the next registration on them writes the same line end and encoding.
void tst_UserDataFile::add_formatAsParsed()
{
    QFETCH(QByteArray, loaded);
    QFETCH(QByteArray, onDisk);
    QFETCH(QString, text);
    UserDataFile file = UserDataFile::parse(loaded);
    // Made from the bytes on disk, not from file, and then added to file all the same.
    const std::optional<UserDataFile::Addition> addition =
        UserDataFile::parse(onDisk).addition(text);
    QVERIFY(addition);
    file.add(*addition);
    // Joining the bytes is enough, with no look at wholeFile, because none of the rows has a file
    // on disk that counts as new.
    const UserDataFile parsed = UserDataFile::parse(loaded + addition->bytes);
    QCOMPARE(file.bytes(), parsed.bytes());
    QCOMPARE(EncodingDetector::nameOf(file.encoding()),
             EncodingDetector::nameOf(parsed.encoding()));
    QCOMPARE(file.hasBom(), parsed.hasBom());
    QCOMPARE(file.lineEnd(), parsed.lineEnd());
    QCOMPARE(file.countsAsNew(), parsed.countsAsNew());
    // Whether the last line is open shows in what the next registration writes.
    QCOMPARE(file.addition(u"y"_s)->bytes, parsed.addition(u"y"_s)->bytes);
}

// Takes its rows from files in the corpus folder, whose path the build supplies as a string
// literal. Files put there later are tested without a change here.
void tst_UserDataFile::registerAndDelete_keepEncodingAndOtherEntries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The seed files of the fuzz target: files as editors on both systems save them.
    for (const QString &folder : {u"lines"_s, u"user_data"_s}) {
        const QDir seeds(QStringLiteral(KAOPITA_FUZZ_CORPUS "/") + folder);
        const QStringList names = seeds.entryList(QDir::Files);
        // A wrong path gives an empty list, not an error; without this check the test would pass
        // having read nothing.
        QVERIFY(!names.isEmpty());
        for (const QString &name : names)
            QTest::newRow(qPrintable(folder + u'/' + name)) << readBytes(seeds.filePath(name));
    }
}

// Whatever a register or delete leaves reads every entry it did not touch as before, and
// holds bytes of one encoding: the file reads as the encoding it read as before (a byte
// order mark put in front of a UTF-8 file's U+FEFF included), unless it is ASCII alone,
// which reads the same either way, or was written anew.
void tst_UserDataFile::registerAndDelete_keepEncodingAndOtherEntries()
{
    QFETCH(QByteArray, bytes);
    const UserDataFile file = UserDataFile::parse(bytes);
    // Returns true when the file after the change may read as it does. Otherwise it warns with
    // both encoding names and leaves it to the caller to fail with the entry or text at hand.
    auto checkOneEncoding = [&file](const UserDataFile &after, const char *what) {
        if (file.countsAsNew() || EncodingDetector::isAscii(after.bytes())
            || after.encoding() == file.encoding())
            return true;
        qWarning("%s: reads as %s, was %s", what, EncodingDetector::nameOf(after.encoding()),
                 EncodingDetector::nameOf(file.encoding()));
        return false;
    };
    // Each entry is deleted from the same starting file: without gives a new file and does not
    // change this one.
    for (qsizetype k = 0; k < file.entries().size(); ++k) {
        const std::optional<UserDataFile> after = file.without(k);
        const LineSplitter::Line &line = file.entryLine(k);
        // The plain cut, from the front up to the line and from behind its line end. It is needed
        // only for refusals, to prove that these bytes really would change their reading.
        const QByteArray cut = bytes.first(line.start) + bytes.sliced(line.end());
        if (!after) {
            // Only CP932 lines left that would read as UTF-8 are refused.
            QCOMPARE(file.encoding(), UserDataFile::Encoding::Cp932);
            QCOMPARE(EncodingDetector::detect(cut).encoding, UserDataFile::Encoding::Utf8);
            QVERIFY(!EncodingDetector::isAscii(cut));
            continue;
        }
        QStringList expected = file.entries();
        expected.removeAt(k);
        // Parsed afresh rather than asked of after, so that the bytes alone have to bear out the
        // result.
        const UserDataFile parsed = UserDataFile::parse(after->bytes());
        QCOMPARE(parsed.entries(), expected);
        QVERIFY2(checkOneEncoding(parsed, "delete"), qPrintable(u"entry %1"_s.arg(k)));
    }
    // A mixture of plain ASCII, kana, a character with a CP932 twin, halfwidth letters, a text
    // whose CP932 bytes pass for UTF-8, and two that CP932 cannot hold. What a seed file cannot
    // take is skipped.
    for (const QString &text :
         {u"x"_s, u"(・∀・)"_s, u"〜"_s, u"燿ｱ"_s, u"ﾍﾞ"_s, u"(´ー`)"_s, bear, lenny}) {
        const std::optional<UserDataFile::Addition> addition = file.addition(text);
        if (!addition)
            continue;
        const UserDataFile parsed =
            UserDataFile::parse(addition->wholeFile ? addition->bytes : bytes + addition->bytes);
        QCOMPARE(parsed.entries(), file.entries() + QStringList{addition->entry});
        QVERIFY2(checkOneEncoding(parsed, "register"), qPrintable(text));
        // Stricter than for a deletion, where ASCII left over may change its reading: an addition
        // must keep the encoding, and a file written anew must be UTF-8.
        QCOMPARE(parsed.encoding(),
                 file.countsAsNew() ? UserDataFile::Encoding::Utf8 : file.encoding());
    }
}

// Runs load, remove and append one after the other on one file, each step starting from what the
// step before left on disk.
void tst_UserDataFile::remove_lastEntryGone_nextRegisterWritesANewFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeFixture(path, "a\r\n"_ba);

    UserDataFile loaded = UserDataFile::load(path).value();
    QVERIFY(UserDataFile::remove(path, loaded, 0).isOk());
    // The line end stays in place of the entry, and since nothing else is there the file now
    // counts as new.
    QCOMPARE(readBytes(path), "\r\n"_ba);
    QCOMPARE(loaded.bytes(), "\r\n"_ba);
    QVERIFY(loaded.entries().isEmpty());
    QVERIFY(UserDataFile::load(path).value().entries().isEmpty());
    QVERIFY(UserDataFile::append(path, bear).isOk());

    // The lone CR LF is gone: append replaced the file instead of adding to it.
    QCOMPARE(readBytes(path), bom + utf8(bear) + "\r\n");
    QCOMPARE(UserDataFile::load(path).value().entries(), QStringList{bear});
}

// The first entry is to be deleted in each row, after the disk has come to differ from the bytes
// loaded.
void tst_UserDataFile::remove_changedOnDisk_writesNothing_data()
{
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<QByteArray>("onDisk");

    QTest::newRow("lineAdded") << "a\r\nb\r\n"_ba
                               << "a\r\nb\r\nc"_ba;
    QTest::newRow("lineRemoved") << "a\r\nb\r\n"_ba
                                 << "a\n"_ba;
    QTest::newRow("lineEdited") << "a\r\nb\r\n"_ba
                                << "a\r\nB\r\n"_ba;
    QTest::newRow("linesSwapped") << "a\r\nb\r\n"_ba
                                  << "b\r\na\r\n"_ba;
    QTest::newRow("emptied") << "a\r\nb\r\n"_ba
                             << "\r\n"_ba;
    // A file that has vanished is a change as well, and the deletion must not bring it back.
    QTest::newRow("fileGone") << "a\r\nb\r\n"_ba << noFile;
    // Bytes, not entries, are compared: the same entries, other bytes.
    QTest::newRow("savedWithOtherLineEnds") << "a\r\nb\r\n"_ba
                                            << "a\nb\n"_ba;
    QTest::newRow("savedAsUtf8") << "\x8A\xE7\r\n"_ba << utf8(u"顔\r\n"_s);
    QTest::newRow("emptyLineAdded") << "a\r\nb\r\n"_ba
                                    << "a\r\n\r\nb\r\n"_ba;
    // Taking 顔 out would leave ﾉｼ, which reads as UTF-8: refused for the loaded bytes,
    // but the edit on disk is what the user hears of.
    QTest::newRow("lineAdded_deletionRefusedForLoadedBytes") << "\x8A\xE7\r\n\xC9\xBC\r\n"_ba
                                                             << "\x8A\xE7\r\n\xC9\xBC\r\nx\r\n"_ba;
}

// Cutting at the held line positions would hit other bytes once the disk differs, so remove has to
// notice this before it writes.
void tst_UserDataFile::remove_changedOnDisk_writesNothing()
{
    QFETCH(QByteArray, loaded);
    QFETCH(QByteArray, onDisk);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeFixture(path, onDisk);

    UserDataFile file = UserDataFile::parse(loaded);
    const Result result = UserDataFile::remove(path, file, 0);
    QCOMPARE(result.code(), Result::Code::ChangedOnDisk);
    QCOMPARE(readBytes(path), onDisk);
    // The held file must not move ahead of the disk when nothing was written.
    QCOMPARE(file.bytes(), loaded);
}

void tst_UserDataFile::remove_readOnlyFolder_leavesFile()
{
    // Root may write whatever the permission bits say. As above, it is made before dir so that it
    // outlives it.
    const UnprivilegedUser user;
    QVERIFY2(user, "root writes into any folder");
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"program"_s);
    QVERIFY(QDir(dir.path()).mkdir(u"program"_s));
    const QString path = folder + u"/user.dat"_s;
    writeFixture(path, "a\r\nb\r\n"_ba);
    // Only the folder loses its write bit, which on Unix stops names in it from being created,
    // renamed or deleted. The execute bit stays so that the file can still be reached.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    UserDataFile loaded = UserDataFile::parse("a\r\nb\r\n"_ba);
    const Result result = UserDataFile::remove(path, loaded, 0);
    // Restored before the checks, since a failing check returns at once and the temporary folder
    // could then not be emptied.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!result.isOk());
    QVERIFY(!result.reason().isEmpty());
    QCOMPARE(readBytes(path), "a\r\nb\r\n"_ba);
    // What is held still matches the file, for the next try.
    QCOMPARE(loaded.bytes(), "a\r\nb\r\n"_ba);
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    QCOMPARE(loaded.entries(), (QStringList{u"a"_s, u"b"_s}));
}

// Supplies main with a QCoreApplication, so no display is needed. The include after it brings in
// moc's output, which a Q_OBJECT class defined in a source file needs.
QTEST_GUILESS_MAIN(tst_UserDataFile)
#include "tst_UserDataFile.moc"
