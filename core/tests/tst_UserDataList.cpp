/*
 * Runs the user's entry list against real files in temporary folders and checks three things after
 * a command: the result code, the exact bytes on disk, and what the list then shows or offers. Qt
 * Test calls the private slots one by one; a slot with a partner ending in _data runs once for
 * each row that partner adds, with the columns fetched by name. The usual path is to write bytes,
 * load, change the file or the name behind the list's back, then add or remove. Most cases of
 * refusal also read the file again, since a right code with altered bytes would still be a
 * failure. Many removals need a load first, because an index means nothing until entries are
 * shown.
 */
#include "UserDataList.h"

#include "Cp932Codec.h"

#include "EntriesOnDisk.h"
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "NonRegularFiles.h"
#include "RefusedNames.h"
#include "ResultChecks.h"
#include "TextFile.h"
#include "UnstorableEntries.h"
#include "UserDataFormats.h"
#include "UserDataFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString escape(uchar byte)
{
    return QString(QChar(char16_t(0xDC00 + byte)));
}

} // namespace

// The rules of the user's list without a window: what each command changes in the file, in
// the entries and in which commands are offered. Each case has a program folder of its own.
class tst_UserDataList : public QObject
{
    Q_OBJECT

private:
    // The order of the members matters: `list` is initialised from `dir`, so `dir` must be
    // declared first. Destruction runs the other way, so the list is gone before the folder is
    // deleted.
    struct Folder {
        QTemporaryDir dir;
        UserDataList list{dir.path()};
        QString path(const QString &name = u"user.dat"_s) const { return dir.filePath(name); }
    };

private slots:
    void newList_namesUserDatInProgramFolder()
    {
        // Constructing the list reads nothing: until a load or an offer is asked for, it is not
        // shown and both commands are off.
        Folder f;
        QCOMPARE(f.list.name(), u"user.dat"_s);
        QCOMPARE(f.list.path(), f.path());
        QVERIFY(!f.list.isShown());
        QVERIFY(!f.list.canDelete());
        QVERIFY(!f.list.canEditData());
    }

    void commandStates_followEachStep_data()
    {
        // Steps: L load, G built-in genre, A add "x", R remove entry 0.
        QTest::addColumn<QByteArray>("bytes");
        // A string of step letters keeps a whole sequence in one row, so an order of commands can
        // be added without new code.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("canDelete");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QStringList>("entries");

        // NoFile in the `bytes` column means that no file is written at all, which differs from an
        // empty file.
        QTest::newRow("load with entries offers delete")
            << "a\r\n"_ba << u"L"_s << true << true << QStringList{u"a"_s};
        QTest::newRow("load of no entries offers nothing")
            << NoFile << u"L"_s << false << true << QStringList{};
        // Traced: L lists "a", R takes it out and withdraws the offer, A registers "x" and offers
        // delete again, G hides the list and withdraws it, and the last L reads "x" back from the
        // file.
        QTest::newRow("empty load keeps an earlier offer")
            << "a\r\n"_ba << u"LRAGL"_s << true << true << QStringList{u"x"_s};
        QTest::newRow("built-in genre withdraws delete")
            << "a\r\n"_ba << u"LG"_s << false << false << QStringList{};
        // The offer to delete and the display are separate states: here the registration switches
        // on delete while isShown() stays false and entries() stays empty.
        QTest::newRow("add under a built-in genre offers delete, lists nothing")
            << "a\r\n"_ba << u"GA"_s << true << false << QStringList{};
        QTest::newRow("add while shown lists the entry")
            << "a\r\n"_ba << u"LA"_s << true << true << (QStringList{u"a"_s, u"x"_s});
        // The list stays shown after its last entry goes; only the offer to delete is withdrawn.
        QTest::newRow("removing the last entry withdraws delete")
            << "a\r\n"_ba << u"LR"_s << false << true << QStringList{};
    }
    void commandStates_followEachStep()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, steps);
        Folder f;
        if (bytes != NoFile)
            writeBytes(f.path(), bytes);
        for (const QChar step : steps) {
            // A letter without a case here is passed over silently, so a new step needs its own
            // case as well as a row.
            switch (step.unicode()) {
            case u'L':
                QVERIFY_RESULT(f.list.load());
                break;
            case u'G':
                f.list.showBuiltInGenre();
                break;
            case u'A':
                QVERIFY_RESULT(f.list.add(u"x"_s));
                break;
            case u'R':
                QVERIFY_RESULT(f.list.remove(0));
                break;
            }
        }
        // QTEST compares with the column of that name in the current row, which is why these three
        // are not fetched above.
        QTEST(f.list.canDelete(), "canDelete");
        QTEST(f.list.isShown(), "shown");
        QTEST(f.list.entries(), "entries");
    }

    void fixtureFile_loadRegisterDelete_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("listed");
        // `typed` and `stored` are apart because an encoding may hold a character only as a near
        // twin; the list must then show the stored form, not what was typed.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // the entry as the file then holds it
        // Holds just the bytes added at the end. The check is `before + appended`, so a
        // registration that re-encoded or tidied earlier lines would fail.
        QTest::addColumn<QByteArray>("appended");
        // An index into the entries, not into the lines: empty lines don't count, and the new
        // entry comes last.
        QTest::addColumn<int>("deleted"); // after the registration
        QTest::addColumn<QByteArray>("afterDelete");

        const auto utf8 = [](const QString &text) { return text.toUtf8(); };
        // Split out as a named value because the mark has to be put back in front of the expected
        // bytes after a deletion.
        const QByteArray bom("\xEF\xBB\xBF");
        // The file formats the other layers read too.
        const auto bytesOf = [](const char *format) { return userDataFormat(format).bytes; };
        // Both lookups go by the format's name, so the same literal has to be given to each; a row
        // that mixed two names would pair one format's bytes with another's entries.
        const auto entriesOf = [](const char *format) { return userDataFormat(format).entries; };
        // The wave dash U+301C is typed, 81 60 is written, and those bytes read back as ～.
        // Deleting entry 0 then leaves 顔 and the new line, which shows that the removal cuts out
        // one line and keeps the rest.
        QTest::newRow("CP932 CR LF, wave dash stored as its twin")
            << bytesOf("CP932, CR LF") << entriesOf("CP932, CR LF") << u"(＾－＾)\u301C"_s
            << u"(＾－＾)～"_s << "(\x81\x4f\x81\x7c\x81\x4f)\x81\x60\r\n"_ba << 0
            << "\x8a\xe7\r\n(\x81\x4f\x81\x7c\x81\x4f)\x81\x60\r\n"_ba;
        QTest::newRow("CP932 LF") << bytesOf("CP932, LF") << entriesOf("CP932, LF") << u"b"_s
                                  << u"b"_s << "b\n"_ba << 1 << "a\nb\n"_ba;
        // The new entry takes the line end the file already uses, here a single CR, instead of a
        // fixed one.
        QTest::newRow("lone CR") << bytesOf("CP932, CR alone") << entriesOf("CP932, CR alone")
                                 << u"b"_s << u"b"_s << "b\r"_ba << 0 << "\x8a\xe7\rb\r"_ba;
        QTest::newRow("UTF-8 CR LF, as GNOME's editor saves")
            << bytesOf("UTF-8, CR LF") << entriesOf("UTF-8, CR LF") << u"\u301C"_s << u"\u301C"_s
            << utf8(u"\u301C\r\n"_s) << 0 << utf8(u"(・∀・)\r\n\u301C\r\n"_s);
        QTest::newRow("UTF-8 LF, as FeatherPad saves")
            << utf8(u"(´・ω・`)\nabc\n"_s) << QStringList{u"(´・ω・`)"_s, u"abc"_s} << u"(^_^)😀"_s
            << u"(^_^)😀"_s << utf8(u"(^_^)😀\n"_s) << 1 << utf8(u"(´・ω・`)\n(^_^)😀\n"_s);
        // Deleting entry 0 takes the first line but not the mark before it, so the file is still
        // recognised as UTF-8 afterwards.
        QTest::newRow("UTF-8 with a byte order mark")
            << bytesOf("UTF-8 with a byte order mark") << entriesOf("UTF-8 with a byte order mark")
            << u"c"_s << u"c"_s << "c\r\n"_ba << 0 << bom + "b\r\nc\r\n";
        // The new entry is written as 81 E0, while the FA 4A and 87 90 lines stay byte for byte.
        // Decoding and encoding the whole file again could change such codes, so old lines have to
        // be carried over as bytes.
        QTest::newRow("NEC and IBM codes")
            << bytesOf("CP932, NEC and IBM codes one a line")
            << entriesOf("CP932, NEC and IBM codes one a line") << u"≒"_s << u"≒"_s
            << "\x81\xE0\r\n"_ba << 1 << "\xFA\x4A\r\n\x87\x90\r\n\x81\xE0\r\n"_ba;
        // The last line is open, so the registration first closes it: CR LF, then "y" and its own
        // CR LF. Entry 2 is "ok"; removing it leaves the undecodable bytes 81 and FF A0 exactly as
        // they were.
        QTest::newRow("bytes of no character, no last line end")
            << "x\x81\r\n\xff\xa0\r\nok"_ba
            << QStringList{u"x"_s + escape(0x81), escape(0xFF) + escape(0xA0), u"ok"_s} << u"y"_s
            << u"y"_s << "\r\ny\r\n"_ba << 2 << "x\x81\r\n\xff\xa0\r\ny\r\n"_ba;
        // Entry 0 is the first line with text, not the first line of the file. The empty lines
        // around it survive the deletion as long as another entry remains.
        QTest::newRow("empty lines")
            << bytesOf("empty lines skipped") << entriesOf("empty lines skipped") << u"c"_s
            << u"c"_s << "c\r\n"_ba << 0 << "\r\n\r\n\r\nb\r\n\r\nc\r\n"_ba;
        // Deleting entry 1, which had no line end of its own until the registration supplied one,
        // leaves "a" and "c" each properly ended.
        QTest::newRow("no last line end")
            << bytesOf("no last line end") << entriesOf("no last line end") << u"c"_s << u"c"_s
            << "\r\nc\r\n"_ba << 1 << "a\r\nc\r\n"_ba;
        // The first kaomoji registered into an editor's file of ASCII lines is UTF-8, which
        // the editor the direct edit opens reads as the list shows it.
        QTest::newRow("ASCII only: UTF-8")
            << "(^_^)\n(;_;)\n"_ba << QStringList{u"(^_^)"_s, u"(;_;)"_s} << u"(´ー`)"_s
            << u"(´ー`)"_s << utf8(u"(´ー`)\n"_s) << 0 << utf8(u"(;_;)\n(´ー`)\n"_s);
        // Two-byte UTF-8 sequences can also be read as CP932 characters, so this file's encoding
        // is not obvious from its bytes. A wrong guess would show garbled entries and append the
        // new one in the other encoding.
        QTest::newRow("UTF-8 of 2-byte characters only")
            << bytesOf("UTF-8 of 2-byte characters only, as a Linux editor saves it")
            << entriesOf("UTF-8 of 2-byte characters only, as a Linux editor saves it")
            << u"(´ー`)"_s << u"(´ー`)"_s << utf8(u"(´ー`)\n"_s) << 1
            << utf8(u"(´ω`)\n(°_°)\n(¬_¬)\n(´ー`)\n"_s);
        const QString lenny = u"( ͡° ͜ʖ ͡°)"_s;
        QTest::newRow("UTF-8 of 2-byte characters that CP932 cannot read")
            << bytesOf("UTF-8 of 2-byte characters that CP932 cannot read")
            << entriesOf("UTF-8 of 2-byte characters that CP932 cannot read") << u"(´ω`)"_s
            << u"(´ω`)"_s << utf8(u"(´ω`)\n"_s) << 1 << utf8(lenny + u"\n(´ω`)\n"_s);
    }
    void fixtureFile_loadRegisterDelete()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, listed);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QByteArray, appended);
        QFETCH(int, deleted);
        Folder f;
        writeBytes(f.path(), before);
        // The list shows what the file holds at every step.
        auto fileEntries = [&] { return entriesOnDisk(f.path()); };

        QVERIFY_RESULT(f.list.load());
        QCOMPARE(f.list.entries(), listed);

        QVERIFY_RESULT(f.list.add(typed));
        // Compared before the list is looked at: the old bytes must be an untouched prefix of the
        // new file.
        QCOMPARE(readBytes(f.path()), before + appended);
        // From here on the expected list follows the file's form of the entry, so the later
        // comparisons also prove that the twin is shown.
        listed.append(stored);
        QCOMPARE(f.list.entries(), listed);
        QCOMPARE(fileEntries(), listed);

        QVERIFY_RESULT(f.list.remove(deleted));
        QTEST(readBytes(f.path()), "afterDelete");
        listed.removeAt(deleted);
        QCOMPARE(f.list.entries(), listed);
        QCOMPARE(fileEntries(), listed);
    }

    void remove_lastEntry_leavesMarkAndOneEmptyLine_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // With the last entry gone, the empty lines around it go too and one line end of the
        // file's own kind is left: eight bytes or so shrink to CR LF. Compare the fixture row with
        // empty lines, where other entries remain and the empty lines are kept.
        QTest::newRow("CR LF: the 2 bytes") << "\r\na\r\n\r\n"_ba
                                            << "\r\n"_ba;
        QTest::newRow("LF") << "a\n"_ba
                            << "\n"_ba;
        QTest::newRow("byte order mark kept") << "\xEF\xBB\xBF(\xE3\x83\xBB)\r\n"_ba
                                              << "\xEF\xBB\xBF\r\n"_ba;
    }
    void remove_lastEntry_leavesMarkAndOneEmptyLine()
    {
        QFETCH(QByteArray, before);
        Folder f;
        writeBytes(f.path(), before);
        QVERIFY_RESULT(f.list.load());
        QVERIFY_RESULT(f.list.remove(0));
        QTEST(readBytes(f.path()), "after");
        QVERIFY(f.list.entries().isEmpty());
        QVERIFY(!f.list.canDelete());
    }

    void remove_afterAddToChangedFile_refusesAndWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("onDisk");
        QTest::addColumn<QByteArray>("afterAdd");
        // The list was loaded with CR LF, the file now has LF, and the new line gets LF. The
        // entries are still a, b and c on both sides, yet the deletion is refused, so the match is
        // on the file's content and not on the entry texts.
        QTest::newRow("saved with other line ends") << "a\nb\n"_ba
                                                    << "a\nb\nc\n"_ba;
        // The registration writes a new file; the list still shows a, b and c.
        QTest::newRow("emptied: written anew") << "\r\n"_ba
                                               << "\xEF\xBB\xBF"
                                                  "c\r\n"_ba;
    }
    void remove_afterAddToChangedFile_refusesAndWritesNothing()
    {
        // The registration goes to the file as it is on disk; the list loaded before the
        // change then no longer matches the file, and a deletion must not cut into it.
        QFETCH(QByteArray, onDisk);
        QFETCH(QByteArray, afterAdd);
        Folder f;
        writeBytes(f.path(), "a\r\nb\r\n");
        QVERIFY_RESULT(f.list.load());
        writeBytes(f.path(), onDisk);
        QVERIFY_RESULT(f.list.add(u"c"_s));
        QCOMPARE(readBytes(f.path()), afterAdd);
        // The extra parentheses are needed: the preprocessor doesn't treat braces as grouping, so
        // the commas in the list would otherwise split it into more macro arguments.
        QCOMPARE(f.list.entries(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
        // Index 0 is an entry from the old load and 2 is the one just registered; neither may be
        // deleted until the file is loaded again.
        for (int index : {0, 2})
            QCOMPARE(f.list.remove(index).code(), Result::Code::ChangedOnDisk);
        QCOMPARE(readBytes(f.path()), afterAdd);
    }

    void editData_offeredAtStartOnlyWhenFileExists_andByAdd()
    {
        Folder f;
        // Without a file this offers nothing; the registration below makes the file, and that
        // alone switches the command on.
        f.list.offerEditDataIfFileExists();
        QVERIFY(!f.list.canEditData());
        QVERIFY_RESULT(f.list.add(u"x"_s));
        QVERIFY(f.list.canEditData());

        Folder g;
        // One empty line holds no entry, but the file exists, and existence is all the direct edit
        // needs.
        writeBytes(g.path(), "\r\n");
        g.list.offerEditDataIfFileExists();
        QVERIFY(g.list.canEditData());
    }

    // Told apart from a changed file: reading the file again would not help.
    void remove_noSuchEntry_refusesAndWritesNothing()
    {
        Folder f;
        writeBytes(f.path(), "a\r\nb\r\n");
        QCOMPARE(f.list.remove(0).code(), Result::Code::NoSuchEntry); // the list not shown yet
        QVERIFY_RESULT(f.list.load());
        // The two entries have indices 0 and 1, so -1 and 2 are the nearest values outside on
        // either side.
        for (int index : {-1, 2})
            QCOMPARE(f.list.remove(index).code(), Result::Code::NoSuchEntry);
        // The file still holds both entries, but hiding the list drops them from it, so index 0 is
        // refused just as before the load.
        f.list.showBuiltInGenre();
        QCOMPARE(f.list.remove(0).code(), Result::Code::NoSuchEntry);
        QCOMPARE(readBytes(f.path()), "a\r\nb\r\n"_ba);
    }

    void remove_afterChangeOnDisk_refusesAndWritesNothing()
    {
        Folder f;
        writeBytes(f.path(), "a\r\nb\r\n");
        QVERIFY_RESULT(f.list.load());
        writeBytes(f.path(), "a\r\nb\r\nc\r\n");
        const Result removed = f.list.remove(0);
        QCOMPARE(removed.code(), Result::Code::ChangedOnDisk);
        QCOMPARE(readBytes(f.path()), "a\r\nb\r\nc\r\n"_ba);
        // A refused deletion doesn't reload: the old entries stay visible and delete stays
        // offered, leaving the reload to the caller.
        QCOMPARE(f.list.entries(), (QStringList{u"a"_s, u"b"_s}));
        QVERIFY(f.list.canDelete());
    }

    void remove_withEqualEntries_removesOnlyThatOne()
    {
        Folder f;
        writeBytes(f.path(), "a\r\nb\r\na\r\n");
        QVERIFY_RESULT(f.list.load());
        // Removing by text would find the first "a"; the remaining order, a then b, shows that the
        // index decides.
        QVERIFY_RESULT(f.list.remove(2));
        QCOMPARE(f.list.entries(), (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(readBytes(f.path()), "a\r\nb\r\n"_ba);
    }

    void setName_whileShown_loadsTheNewFile()
    {
        Folder f;
        writeBytes(f.path(), "a\r\n");
        writeBytes(f.path(u"other.dat"_s), "b\r\nc\r\n");
        QVERIFY_RESULT(f.list.load());
        // No load() follows: while the list is shown, renaming has to read the new file itself, or
        // the old entries would stand under the new name.
        QVERIFY_RESULT(f.list.setName(u"other.dat"_s));
        QCOMPARE(f.list.path(), f.path(u"other.dat"_s));
        QCOMPARE(f.list.entries(), (QStringList{u"b"_s, u"c"_s}));
        // A name whose file is not there yet shows no entries.
        QVERIFY_RESULT(f.list.setName(u"new"_s));
        QCOMPARE(f.list.entries(), QStringList{});
        QVERIFY(f.list.isShown());
    }

    void setName_underBuiltInGenre_onlyRenames()
    {
        Folder f;
        writeBytes(f.path(u"other.dat"_s), "b\r\n");
        // The file under the new name exists and has an entry, so an unwanted load would show
        // here.
        QVERIFY_RESULT(f.list.setName(u"other.dat"_s));
        QVERIFY(!f.list.isShown());
        QCOMPARE(f.list.entries(), QStringList{});
        QVERIFY(!f.list.canDelete());
    }

    void setName_refused_changesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("linkTo"); // made in the folder under `name` first
        QTest::addColumn<Result::Code>("code");
        QTest::addColumn<QString>("named"); // what the refusal names: a code point, a limit
        // Short name for the code that several rows below share, for names that belong to the
        // program.
        const auto own = Result::Code::ProgramFile;
        for (const RefusedName &refused : refusedNames()) {
            QString named;
            // Pads to at least four hex digits, so 0x2F gives "U+002f". The test slot formats the
            // actual refusal in the same way, which keeps the lower-case digits from mattering.
            if (refused.named)
                named = u"U+%1"_s.arg(uint(*refused.named), 4, 16, QChar(u'0'));
            else if (refused.refusal == NameRefusal::TooLong)
                named = u"255 bytes"_s;
            QTest::newRow(refused.row)
                << refused.name << QString()
                << (refused.refusal == NameRefusal::ProgramFile ? own : Result::Code::NameRefused)
                << named;
        }
        QTest::newRow("a link to the settings file")
            << u"mine.dat"_s << u"kaopita.ini"_s << own << QString();
        // The leading "=" asks the test slot for a hard link. Such a link has no target path to
        // follow, so the refusal can't come from comparing names; the two names share only the
        // file itself.
        QTest::newRow("a hard link to the executable")
            << u"mine.dat"_s << u"=kaopita"_s << own << QString();
        // Whatever the build lays out in the program folder, now or later, is the program's.
        const QString shipped = QString::fromUtf8(KAOPITA_PROGRAM_FOLDER_NAMES);
        // A slash separates the names because it is the one printable character a Linux file name
        // can't contain.
        for (const QString &name : shipped.split(u'/'))
            QTest::newRow(QByteArray("shipped in the program folder: " + name.toUtf8()).constData())
                << name << QString() << own << QString();
    }
    void setName_refused_changesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, linkTo);
        QFETCH(Result::Code, code);
        Folder f;
        if (!linkTo.isEmpty()) {
            const bool hard = linkTo.startsWith(u'=');
            const QString target = f.path(hard ? linkTo.mid(1) : linkTo);
            // The target must exist before it can be hard-linked; the symbolic link gets the same
            // so that both resolve to a real file.
            writeBytes(target, "[Top],[Left]\r\n");
            if (hard)
                QVERIFY(::link(QFile::encodeName(target).constData(),
                               QFile::encodeName(f.path(name)).constData())
                        == 0);
            else
                QVERIFY(QFile::link(target, f.path(name)));
        }
        const Result refused = f.list.setName(name);
        QCOMPARE(refused.code(), code);
        QString named;
        // At most one detail is named, the character before the limit. A refusal with neither
        // leaves `named` empty, which equals the empty column of such rows.
        if (refused.unstorable())
            named = u"U+%1"_s.arg(uint(refused.unstorable()->character), 4, 16, QChar(u'0'));
        else if (refused.limit() > 0)
            named = u"%1 bytes"_s.arg(refused.limit());
        QTEST(named, "named");
        // Name and path are checked separately, so a refusal that had already switched one of them
        // would be caught.
        QCOMPARE(f.list.name(), u"user.dat"_s);
        QCOMPARE(f.list.path(), f.path());
    }

    // Names Linux allows: the file is made under the very name, its bytes UTF-8.
    void setName_nameLinuxAllows_registersIntoThatFile_data()
    {
        QTest::addColumn<QString>("name");
        for (const AcceptedName &accepted : acceptedNames())
            QTest::newRow(accepted.row) << accepted.name;
    }
    void setName_nameLinuxAllows_registersIntoThatFile()
    {
        QFETCH(QString, name);
        Folder f;
        QVERIFY_RESULT(f.list.setName(name));
        QVERIFY_RESULT(f.list.add(u"(^_^)"_s));
        const QByteArray onDisk = QFile::encodeName(f.path(name));
        // Compares raw bytes, so a name that was normalised or replaced on its way to the disk
        // would not pass.
        QCOMPARE(onDisk, QFile::encodeName(f.dir.path()) + '/' + name.toUtf8());
        QCOMPARE(readBytes(f.path(name)), "\xEF\xBB\xBF(^_^)\r\n"_ba);
        // Exactly one listed file, under the chosen name: nothing was left at user.dat. Names
        // starting with a dot are not listed, since QDir::Hidden isn't given.
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList{name});
    }

    // A link made after the name was chosen turns user.dat into the settings file.
    void addAndRemove_onLinkToProgramFile_refusedAndWriteNothing()
    {
        Folder f;
        const QByteArray settings = "[Top],[Left]\r\n0,0\r\n";
        writeBytes(f.path(u"kaopita.ini"_s), settings);
        writeBytes(f.path(), "a\r\n");
        // Loaded while user.dat is still an ordinary file, so that remove(0) names a real entry
        // and gets as far as the file check.
        QVERIFY_RESULT(f.list.load());
        QVERIFY(QFile::remove(f.path()));
        QVERIFY(QFile::link(f.path(u"kaopita.ini"_s), f.path()));
        // setName() accepted this path earlier, so its check is not enough; each command has to
        // look at what the path leads to when it runs.
        QCOMPARE(f.list.add(u"b"_s).code(), Result::Code::ProgramFile);
        QCOMPARE(f.list.remove(0).code(), Result::Code::ProgramFile);
        QCOMPARE(readBytes(f.path(u"kaopita.ini"_s)), settings);
    }

    // Another user's link at the name, to a file or to nothing: neither command writes
    // through it, nor does the lock make a file where it points.
    void addAndRemove_throughAnotherUsersLink_refusedAndWriteNothing_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("their link to a file") << true;
        QTest::newRow("their link to nothing") << false;
    }
    void addAndRemove_throughAnotherUsersLink_refusedAndWriteNothing()
    {
        QFETCH(bool, targetExists);
        // Giving a link to another owner takes root's rights, so any other run skips both rows.
        if (geteuid() != 0)
            QSKIP("only root can make a link that another user owns");
        Folder f;
        QTemporaryDir victim;
        const QString target = victim.filePath(u"rootfile"_s);
        writeBytes(f.path(), "a\r\n");
        QVERIFY_RESULT(f.list.load());
        if (targetExists)
            writeBytes(target, "secret\r\n");
        QVERIFY(QFile::remove(f.path()));
        QVERIFY(QFile::link(target, f.path()));
        // lchown changes the link itself; chown would follow it and change the target, or fail
        // where there is none.
        QVERIFY(::lchown(QFile::encodeName(f.path()).constData(), 65534, 65534) == 0);

        QCOMPARE(f.list.add(u"b"_s).code(), Result::Code::LinkNotOwned);
        QCOMPARE(f.list.remove(0).code(), Result::Code::LinkNotOwned);
        // For the link to nothing, NoFile proves that not even an empty file appeared at the
        // target.
        QCOMPARE(readBytes(target), targetExists ? "secret\r\n"_ba : NoFile);
        // A link to nothing names no file to load.
        QCOMPARE(f.list.load().code(),
                 targetExists ? Result::Code::LinkNotOwned : Result::Code::Ok);
    }

    // The user's own link to a file not made yet: a register makes the file there and
    // keeps the link; one that fails takes away only what it made.
    void add_throughOwnLinkToNothing_makesTheFileOrLeavesTheLink()
    {
        Folder f;
        QVERIFY(QDir(f.dir.path()).mkdir(u"shared"_s));
        // The relative target is resolved from the link's own folder, not from the working
        // directory of the test.
        QVERIFY(QFile::link(u"shared/user.dat"_s, f.path()));
        {
            // The limit of 0 bytes holds only for this block, so the write fails here while the
            // same registration after the brace can succeed.
            const FileSizeLimit full(0);
            QVERIFY(full.isSet());
            QCOMPARE(f.list.add(u"(^_^)"_s).code(), Result::Code::WriteFailed);
        }
        QVERIFY(QFileInfo(f.path()).isSymLink());
        // The link outlives the failure but no empty file stays behind it, so the retry starts
        // from the same state as the first attempt.
        QCOMPARE(readBytes(f.path(u"shared/user.dat"_s)), NoFile);
        QVERIFY_RESULT(f.list.add(u"(^_^)"_s));
        QVERIFY(QFileInfo(f.path()).isSymLink());
        // A new file, so UTF-8 with its byte order mark.
        QCOMPARE(readBytes(f.path(u"shared/user.dat"_s)), "\xEF\xBB\xBF(^_^)\r\n"_ba);
    }

    void addAndRemove_onNonRegularFile_refusedAndLeaveIt_data()
    {
        QTest::addColumn<NonRegularFile>("kind");
        QTest::addColumn<bool>("remove");
        for (const bool remove : {false, true}) {
            const char *op = remove ? "remove" : "add";
            QTest::addRow("%s_fifo", op) << NonRegularFile::Fifo << remove;
            QTest::addRow("%s_deviceLink", op) << NonRegularFile::DeviceLink << remove;
            QTest::addRow("%s_folder", op) << NonRegularFile::Folder << remove;
        }
    }
    void addAndRemove_onNonRegularFile_refusedAndLeaveIt()
    {
        QFETCH(NonRegularFile, kind);
        QFETCH(bool, remove);
        Folder f;
        writeBytes(f.path(), "a\r\nb\r\n");
        QVERIFY_RESULT(f.list.load());
        // Done after the load, so the list has valid entries and the refusal can come only from
        // what now stands at the path. Opening a FIFO can wait endlessly for the other end, so a
        // command that simply opened it might hang here.
        makeNonRegularFile(f.path(), kind);
        const Result result = remove ? f.list.remove(0) : f.list.add(u"c"_s);
        QCOMPARE(result.code(), Result::Code::NotRegularFile);
        QCOMPARE(result.path(), f.path());
        QVERIFY(isNonRegularFileIntact(f.path(), kind));
        QCOMPARE(f.list.entries(), (QStringList{u"a"_s, u"b"_s}));
        // Where the file is looked up, it is no file at all.
        QVERIFY(!f.list.fileExists());
        // Loading treats such a thing as an absent file and succeeds with no entries, unlike add
        // and remove, which report it.
        QVERIFY_RESULT(f.list.load());
        QVERIFY(f.list.entries().isEmpty());
    }

    void sizeLimit_refusesLoadAndGrowth()
    {
        Folder f;
        {
            QFile file(f.path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Five bytes are left below the limit, which the two registrations below are measured
            // against.
            QVERIFY(file.resize(UserDataFile::MaxBytes - 5)); // sparse: zeros, no line end
        }
        // One line far past the line limit, which the direct edit is offered to mend.
        QCOMPARE(f.list.load().code(), Result::Code::LineTooLong);
        QVERIFY(f.list.canEditData());
        // The line end the open last line gets, "ab" and its own line end: one byte too many.
        const Result added = f.list.add(u"ab"_s);
        QCOMPARE(added.code(), Result::Code::TooLarge);
        QCOMPARE(added.path(), f.path());
        QCOMPARE(QFileInfo(f.path()).size(), UserDataFile::MaxBytes - 5);
        // Succeeds though the load failed: a registration needs no loaded list and doesn't depend
        // on the length of the existing line.
        QVERIFY_RESULT(f.list.add(u"a"_s));
        QCOMPARE(QFileInfo(f.path()).size(), UserDataFile::MaxBytes);

        {
            QFile file(f.path());
            QVERIFY(file.open(QIODevice::ReadWrite));
            // 2 GiB, one more than a 32-bit signed size can hold. The cast is needed because the
            // shift would overflow in int.
            QVERIFY(file.resize(qint64(2) << 30));
        }
        const Result loaded = f.list.load();
        QCOMPARE(loaded.code(), Result::Code::TooLarge);
        QCOMPARE(loaded.path(), f.path());
        QVERIFY(f.list.entries().isEmpty());
    }

    // Run as root (as CI does) on another user's file, a delete leaves it theirs.
    void remove_keepsOwnerGroupAndMode()
    {
        Folder f;
        writeBytes(f.path(), "a\r\nb\r\n");
        const QByteArray native = QFile::encodeName(f.path());
        // Other users can't give files away, so without root the ids compared below are those the
        // file was created with.
        if (geteuid() == 0)
            QVERIFY(::chown(native.constData(), 4242, 4343) == 0);
        // An unusual mode, open to others but not to the group, so that the default permissions of
        // a newly made file are unlikely to match it by chance.
        QVERIFY(::chmod(native.constData(), 0604) == 0);
        struct stat before {};
        QVERIFY(::stat(native.constData(), &before) == 0);
        QVERIFY_RESULT(f.list.load());
        QVERIFY_RESULT(f.list.remove(0));
        struct stat after {};
        QVERIFY(::stat(native.constData(), &after) == 0);
        QCOMPARE(readBytes(f.path()), "b\r\n"_ba);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        // The mask drops the file type bits and keeps the permission bits along with setuid,
        // setgid and sticky.
        QCOMPARE(after.st_mode & 07777, mode_t(0604));
    }

    void addAndRemove_whileAnotherCopyHoldsTheLock_busyAndWriteNothing()
    {
        Folder f;
        // The wait a user would sit through is not what this checks.
        UserDataList list(f.dir.path(), std::chrono::milliseconds(20));
        writeBytes(f.path(), "a\r\n");
        QVERIFY_RESULT(list.load());
        const int other = ::open(QFile::encodeName(f.path()).constData(), O_WRONLY | O_CLOEXEC);
        QVERIFY(other >= 0);
        // Zeroed start and length mean the whole file, however long it grows.
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        // A lock of the open file description conflicts even with another open in the same
        // process. A classic F_SETLK lock belongs to the process, so it would not hold off the
        // list tested here. A write lock needs the descriptor open for writing.
        QVERIFY(::fcntl(other, F_OFD_SETLK, &whole) == 0);
        // Both results are taken before close() and checked after it, as a failing QCOMPARE
        // returns at once and would leave the file open and locked.
        const Result added = list.add(u"b"_s);
        const Result removed = list.remove(0);
        ::close(other);
        QCOMPARE(added.code(), Result::Code::Busy);
        QCOMPARE(removed.code(), Result::Code::Busy);
        QCOMPARE(added.path(), f.path());
        QCOMPARE(readBytes(f.path()), "a\r\n"_ba);
        QCOMPARE(list.entries(), QStringList{u"a"_s});
    }

    // What a killed replace left is removed by the next register or delete, which hold the
    // lock; a user's own files beside it stay.
    void addAndRemove_removeLeftoversOfKilledReplaces()
    {
        Folder f;
        writeBytes(f.path(), "a\r\n");
        // A dot, the file's name, a fixed marker and a random-looking ending: this pattern is what
        // separates the leftover from the user's own user.dat.backup.
        const QString leftover = f.path(u".user.dat.kaopita-tmp-Ab12Cd"_s);
        const QString backup = f.path(u"user.dat.backup"_s);
        writeBytes(leftover, "half");
        writeBytes(backup, "mine");
        QVERIFY_RESULT(f.list.add(u"b"_s));
        QCOMPARE(readBytes(leftover), NoFile);
        writeBytes(leftover, "half");
        // The list was never shown until now, so without this load remove(0) would be refused as
        // naming no entry and the leftover would stay.
        QVERIFY_RESULT(f.list.load());
        QVERIFY_RESULT(f.list.remove(0));
        QCOMPARE(readBytes(leftover), NoFile);
        QCOMPARE(readBytes(backup), "mine"_ba);
        QCOMPARE(readBytes(f.path()), "b\r\n"_ba);
    }

    void add_unstorable_refusedAndWritesNothing_data()
    {
        QTest::addColumn<QString>("text");
        addUnstorableInCp932Rows();
    }
    void add_unstorable_refusedAndWritesNothing()
    {
        QFETCH(QString, text);
        Folder f;
        // The second line is 顔 in CP932, which fixes the file's encoding. With ASCII lines alone a
        // new entry could be stored as UTF-8 and nothing would be unstorable.
        writeBytes(f.path(), "a\r\n\x8A\xE7\r\n");
        QVERIFY_RESULT(f.list.load());
        // A line break is reported first: a text with CR or LF gives NotOneLine, whatever else it
        // contains.
        const bool oneLine = !text.contains(u'\n') && !text.contains(u'\r');
        QCOMPARE(f.list.add(text).code(),
                 oneLine ? Result::Code::Unencodable : Result::Code::NotOneLine);
        QCOMPARE(readBytes(f.path()), "a\r\n\x8A\xE7\r\n"_ba);
        QCOMPARE(f.list.entries(), (QStringList{u"a"_s, u"顔"_s}));
    }

    // A register that fails leaves no file where there was none, though the lock made one.
    void add_failsOnNewFile_leavesNoFile()
    {
        Folder f;
        writeBytes(f.path(u"kaopita.ini"_s), "x");
        QVERIFY_RESULT(f.list.setName(u"new.dat"_s));
        // Not one line, so refused before anything is made.
        QCOMPARE(f.list.add(u"a\nb"_s).code(), Result::Code::NotOneLine);
        QCOMPARE(readBytes(f.path(u"new.dat"_s)), NoFile);
    }

    // The folder stays open between commands, and each command looks its path up again: a
    // folder renamed away gives way to what the path names now, as a fresh start would
    // find it, and with nothing there the command fails naming the file. The folder moved
    // away is never written again.
    void add_afterTheFolderIsRenamedAway_goesWhereThePathLeadsNow_data()
    {
        QTest::addColumn<bool>("newFolderAtPath");
        QTest::newRow("a new folder at the path takes the entry") << true;
        QTest::newRow("nothing at the path fails the register") << false;
    }
    void add_afterTheFolderIsRenamedAway_goesWhereThePathLeadsNow()
    {
        QFETCH(bool, newFolderAtPath);
        QTemporaryDir root;
        const QString folder = root.filePath(u"kaopita"_s);
        const QString moved = root.filePath(u"moved"_s);
        QVERIFY(QDir().mkdir(folder));
        UserDataList list(folder);
        // Makes user.dat and leaves the list holding the folder open, which is the state the
        // rename is meant to disturb.
        QVERIFY_RESULT(list.add(u"a"_s));
        // An open folder follows its rename, so a command that went on using it would write "b"
        // into `moved`.
        QVERIFY(QDir().rename(folder, moved));
        if (newFolderAtPath)
            QVERIFY(QDir().mkdir(folder));

        const Result added = list.add(u"b"_s);
        if (newFolderAtPath) {
            QVERIFY_RESULT(added);
            // Only "b" is here, behind a new mark: the file is started afresh and nothing is
            // carried over from the folder that moved.
            QCOMPARE(readBytes(folder + u"/user.dat"_s),
                     "\xEF\xBB\xBF"
                     "b\r\n"_ba);
        } else {
            QCOMPARE(added.code(), Result::Code::OpenFailed);
            QCOMPARE(added.path(), folder + u"/user.dat"_s);
        }
        // Checked for both rows: whether the registration worked or failed, the old file still
        // holds just "a".
        QCOMPARE(readBytes(moved + u"/user.dat"_s),
                 "\xEF\xBB\xBF"
                 "a\r\n"_ba);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include has to stay
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(tst_UserDataList)
#include "tst_UserDataList.moc"
