#include "UserDataFile.h"

#include "Cp932Codec.h"
#include "LineSplitter.h"

#include "FileBytes.h"
#include "LargeInputs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray &noFile = NoFile;

// A table's file: none at all for noFile.
void writeFixture(const QString &path, const QByteArray &bytes)
{
    if (bytes != noFile)
        writeBytes(path, bytes);
}

QString escape(uchar byte)
{
    return QString(QChar(0xDC00 + byte));
}

} // namespace

class tst_UserDataFile : public QObject
{
    Q_OBJECT

private slots:
    void load_data();
    void load();
    void load_longMixedFile_sameAsLineByLine();
    void load_manyEntries_keepsEveryEntry();
    void load_unreadableFile_fails();

    void canStore_data();
    void canStore();

    void append_data();
    void append();
    void append_refusedEntry_writesNothing_data();
    void append_refusedEntry_writesNothing();

    void rewrite_data();
    void rewrite();
    void rewrite_afterLastEntryGone_registerAddsAfterEmptyLine();
    void rewrite_changedOnDisk_writesNothing_data();
    void rewrite_changedOnDisk_writesNothing();
    void rewrite_replaceFails_leavesFile();
    void rewrite_readOnlyFolder_leavesFile();
};

void tst_UserDataFile::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("missingFile_noEntries") << noFile << QStringList();
    QTest::newRow("emptyFile_noEntries") << QByteArray() << QStringList();
    QTest::newRow("emptyLinesOnly_noEntries") << "\r\n\r\n\r\n"_ba << QStringList();
    QTest::newRow("firstLineEmpty_laterEntriesListed")
        << "\r\n(^_^)\r\n(;_;)\r\n"_ba << QStringList{u"(^_^)"_s, u"(;_;)"_s};
    QTest::newRow("emptyLinesBetween_skipped")
        << "a\r\n\r\n\r\nb\r\n"_ba << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("commasAndQuotes_oneEntryEach")
        << "(*^,^*)\r\n\"(^o^)\",\"x\"\r\n"_ba
        << QStringList{u"(*^,^*)"_s, u"\"(^o^)\",\"x\""_s};
    QTest::newRow("edgeSpaces_kept")
        << " (\x81\xdco\x81\xdc)\r\n(^_^) \r\n"_ba << QStringList{u" (⌒o⌒)"_s, u"(^_^) "_s};
    QTest::newRow("spacesOnly_isAnEntry") << "   \r\n"_ba << QStringList{u"   "_s};
    QTest::newRow("equalEntries_allListed")
        << "(^_^)\r\n(^_^)\r\n"_ba << QStringList{u"(^_^)"_s, u"(^_^)"_s};
    QTest::newRow("cp932Table_microsoftMapping")
        << "\x8a\xe7\x81\x60\x81\x5f\x81\x7c\x81\xca\r\n"_ba << QStringList{u"顔～＼－￢"_s};
    QTest::newRow("crOnlyLineEnds") << "a\rb\r"_ba << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("lfOnlyLineEnds") << "a\nb\n"_ba << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("mixedLineEnds")
        << "a\r\nb\nc\rd\n\re"_ba << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
    QTest::newRow("lastLineWithoutEnd_counts") << "a\r\nb"_ba << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("invalidBytes_keptAsEscapes")
        << "(^_^)\x82\r\n\xff\r\n"_ba
        << QStringList{u"(^_^)"_s + escape(0x82), escape(0xff)};
}

void tst_UserDataFile::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeFixture(path, bytes);

    const UserDataFile::LoadResult loaded = UserDataFile::load(path);
    QVERIFY2(loaded.result.isOk(), qPrintable(loaded.result.reason()));
    QCOMPARE(loaded.entries, entries);
}

void tst_UserDataFile::load_longMixedFile_sameAsLineByLine()
{
    // Long enough that lines are decoded in several runs; broken lead bytes stand right
    // before line ends and at run borders.
    const QList<QByteArray> texts{"(^_^)"_ba, ""_ba, "\x82"_ba, "\x8a\xe7\x81\x60"_ba,
                                  "\x81\xff"_ba, " "_ba, "\xb1\x80"_ba};
    const QList<QByteArray> ends{"\r\n"_ba, "\r"_ba, "\n"_ba, "\n\r"_ba};
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += texts[i % texts.size()] + (i % 2 ? QByteArray::number(i) : QByteArray())
            + ends[(i / 7) % ends.size()];
    bytes += "\x82"_ba;

    QStringList expected;
    Cp932Codec codec;
    for (const QByteArrayView line : LineSplitter::split(bytes)) {
        if (!line.isEmpty())
            expected.append(codec.decode(line));
    }
    QVERIFY(expected.size() > 500);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeFixture(path, bytes);
    const UserDataFile::LoadResult loaded = UserDataFile::load(path);
    QVERIFY(loaded.result.isOk());
    QCOMPARE(loaded.entries, expected);
}

// How long it takes is measured by bench_core.
void tst_UserDataFile::load_manyEntries_keepsEveryEntry()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeFixture(path, LargeInputs::numberedEntries(100000));

    const UserDataFile::LoadResult loaded = UserDataFile::load(path);

    QVERIFY(loaded.result.isOk());
    QCOMPARE(loaded.entries.size(), 100000);
    QCOMPARE(loaded.entries.last(), u"(^_^)～99999"_s);
}

void tst_UserDataFile::load_unreadableFile_fails()
{
    if (geteuid() == 0)
        QSKIP("root reads any file");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeFixture(path, "(^_^)\r\n"_ba);
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));

    const UserDataFile::LoadResult loaded = UserDataFile::load(path);
    QVERIFY(!loaded.result.isOk());
    QVERIFY(!loaded.result.reason().isEmpty());
    QVERIFY(loaded.entries.isEmpty());
}

void tst_UserDataFile::canStore_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("storable");

    QTest::newRow("emoticon") << u"(^_^)"_s << true;
    QTest::newRow("japaneseAndMicrosoftOnlyCharacters") << u"顔～＼－￢①"_s << true;
    QTest::newRow("spacesOnly") << u"  "_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("emoji") << u"(^_^)😀"_s << false;
    QTest::newRow("carriageReturn") << u"a\rb"_s << false;
    QTest::newRow("lineFeed") << u"a\nb"_s << false;
    QTest::newRow("escapeCharacter") << (u"a"_s + escape(0x82)) << false;
}

void tst_UserDataFile::canStore()
{
    QFETCH(QString, entry);
    QFETCH(bool, storable);
    QCOMPARE(UserDataFile::canStore(entry), storable);
}

void tst_UserDataFile::append_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("missingFile_created")
        << noFile << u"顔(＾＿＾)～"_s << "\x8a\xe7(\x81\x4f\x81\x51\x81\x4f)\x81\x60\r\n"_ba;
    QTest::newRow("emptyFile") << QByteArray() << u"a"_s << "a\r\n"_ba;
    QTest::newRow("afterLastLine") << "a\r\n"_ba << u"b"_s << "a\r\nb\r\n"_ba;
    QTest::newRow("sameTextAgain_secondLine") << "a\r\n"_ba << u"a"_s << "a\r\na\r\n"_ba;
    QTest::newRow("spacesKept") << QByteArray() << u" (^_^) "_s << " (^_^) \r\n"_ba;
    QTest::newRow("unterminatedLastLine_endedFirst") << "a\r\nb"_ba << u"c"_s << "a\r\nb\r\nc\r\n"_ba;
    QTest::newRow("lastLineEndedByCr_keptAsIs") << "a\r"_ba << u"b"_s << "a\rb\r\n"_ba;
    QTest::newRow("lastLineEndedByLf_keptAsIs") << "a\n"_ba << u"b"_s << "a\nb\r\n"_ba;
    QTest::newRow("unterminatedUndecodableLine_endedFirst")
        << "\x82"_ba << u"b"_s << "\x82\r\nb\r\n"_ba;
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
    QVERIFY2(result.isOk(), qPrintable(result.reason()));
    QCOMPARE(readBytes(path), after);
}

void tst_UserDataFile::append_refusedEntry_writesNothing_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("entry");

    // The unterminated last line shows that not even its line end is written.
    QTest::newRow("emoji") << "a"_ba << u"(^_^)😀"_s;
    QTest::newRow("carriageReturn") << "a"_ba << u"a\rb"_s;
    QTest::newRow("lineFeed") << "a"_ba << u"a\nb"_s;
    QTest::newRow("empty") << "a"_ba << QString();
    QTest::newRow("emoji_noFileCreated") << noFile << u"😀"_s;
}

void tst_UserDataFile::append_refusedEntry_writesNothing()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, entry);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeFixture(path, before);

    QCOMPARE(UserDataFile::append(path, entry).code(), Result::Code::Unencodable);
    QCOMPARE(readBytes(path), before);
}

void tst_UserDataFile::rewrite_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("equalEntries_firstGoes") << "a\r\nb\r\na\r\n"_ba << 0 << "b\r\na\r\n"_ba;
    QTest::newRow("equalEntries_lastGoes") << "a\r\nb\r\na\r\n"_ba << 2 << "a\r\nb\r\n"_ba;
    QTest::newRow("lastEntryGone_oneEmptyLine") << "a\r\n"_ba << 0 << "\r\n"_ba;
    QTest::newRow("undecodableLines_keepTheirBytes")
        << "\x82\r\n(^_^)\r\n\x81\xff\xfd\r\n"_ba << 1 << "\x82\r\n\x81\xff\xfd\r\n"_ba;
    QTest::newRow("cp932Text_keepsItsBytes")
        << "\x8a\xe7\x81\x60\r\nx\r\n"_ba << 1 << "\x8a\xe7\x81\x60\r\n"_ba;
    QTest::newRow("emptyLinesDropped_lineEndsBecomeCrLf")
        << "\r\na\nb\r\rc"_ba << 0 << "b\r\nc\r\n"_ba;
}

void tst_UserDataFile::rewrite()
{
    QFETCH(QByteArray, before);
    QFETCH(int, removed);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeFixture(path, before);

    const QStringList shown = UserDataFile::load(path).entries;
    QStringList remaining = shown;
    remaining.removeAt(removed);
    const Result result = UserDataFile::rewrite(path, shown, remaining);
    QVERIFY2(result.isOk(), qPrintable(result.reason()));
    QCOMPARE(readBytes(path), after);
}

void tst_UserDataFile::rewrite_afterLastEntryGone_registerAddsAfterEmptyLine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeFixture(path, "a\r\n"_ba);

    QVERIFY(UserDataFile::rewrite(path, {u"a"_s}, {}).isOk());
    QVERIFY(UserDataFile::load(path).entries.isEmpty());
    QVERIFY(UserDataFile::append(path, u"b"_s).isOk());

    QCOMPARE(readBytes(path), "\r\nb\r\n"_ba);
    QCOMPARE(UserDataFile::load(path).entries, QStringList{u"b"_s});
}

void tst_UserDataFile::rewrite_changedOnDisk_writesNothing_data()
{
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<QStringList>("shown");

    const QStringList ab{u"a"_s, u"b"_s};
    QTest::newRow("lineAdded") << "a\r\nb\r\nc"_ba << ab;
    QTest::newRow("lineRemoved") << "a\n"_ba << ab;
    QTest::newRow("lineEdited") << "a\r\nB\r\n"_ba << ab;
    QTest::newRow("linesSwapped") << "b\r\na\r\n"_ba << ab;
    QTest::newRow("emptied") << "\r\n"_ba << ab;
    QTest::newRow("fileGone") << noFile << ab;
    QTest::newRow("filledWhileShownEmpty") << "a\r\n"_ba << QStringList();
}

void tst_UserDataFile::rewrite_changedOnDisk_writesNothing()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(QStringList, shown);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeFixture(path, onDisk);

    const Result result = UserDataFile::rewrite(path, shown, shown.mid(1));
    QCOMPARE(result.code(), Result::Code::ChangedOnDisk);
    QCOMPARE(readBytes(path), onDisk);
}

void tst_UserDataFile::rewrite_replaceFails_leavesFile()
{
    // A folder where the file should be: nothing to load, and nothing can replace it.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    QVERIFY(QDir(dir.path()).mkdir(u"user.dat"_s));
    writeFixture(path + u"/inside"_s, "x"_ba);

    const Result result = UserDataFile::rewrite(path, {}, {u"a"_s});
    QVERIFY(!result.isOk());
    QVERIFY(!result.reason().isEmpty());
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(readBytes(path + u"/inside"_s), "x"_ba);
}

void tst_UserDataFile::rewrite_readOnlyFolder_leavesFile()
{
    if (geteuid() == 0)
        QSKIP("root writes into any folder");
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"program"_s);
    QVERIFY(QDir(dir.path()).mkdir(u"program"_s));
    const QString path = folder + u"/user.dat"_s;
    writeFixture(path, "a\r\nb\r\n"_ba);
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    const Result result = UserDataFile::rewrite(path, {u"a"_s, u"b"_s}, {u"b"_s});
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner);
    QVERIFY(!result.isOk());
    QVERIFY(!result.reason().isEmpty());
    QCOMPARE(readBytes(path), "a\r\nb\r\n"_ba);
}

QTEST_GUILESS_MAIN(tst_UserDataFile)
#include "tst_UserDataFile.moc"
