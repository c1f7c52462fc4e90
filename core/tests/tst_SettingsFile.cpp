/*
 * Drives SettingsFile against real files in a temporary folder and checks both what load and save
 * report and the bytes left on disk. Each test makes its own folder, so the tests share no state
 * and can run in any order. Loading takes a predicate that decides which positions are acceptable,
 * and its rows vary the settings bytes and the other files present. Saved files are compared with
 * what SettingsWriter::format gives for the same values, so the layout itself is not spelled out
 * again here.
 */
#include "SettingsFile.h"

#include "SettingsWriter.h"
#include "TextFile.h"

#include "FileBytes.h"
#include "ResultChecks.h"
#include "SettingsOutcomeText.h"
#include "UnprivilegedUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Stands in for what the window can take: a position within a million twips.
bool withinAMillion(float twips)
{
    // The bound is exclusive: -30 passes, while 1000000 and -30000000 do not. A NaN fails the
    // comparison as well and so counts as refused.
    return std::abs(twips) < 1e6f;
}

// Position, size and name all differ from an empty outcome, so a value that was not applied shows
// up in the comparison. The name counts only when mine.dat exists beside the file.
const QByteArray sixLines("[Top],[Left]\r\n-30,45\r\n[Display]\r\nLarge\r\n"
                          "[UserDataFile]\r\nmine.dat\r\n");

} // namespace

// kaopita.ini in a program folder of its own.
class tst_SettingsFile : public QObject
{
    Q_OBJECT

private:
    // The order of the members matters: file is initialised from dir.path(), so dir must be
    // declared first. Destruction runs the other way, and the folder goes last.
    struct Folder {
        QTemporaryDir dir;
        SettingsFile file{ProgramFolders(dir.path())};
        QString path(const QString &name = u"kaopita.ini"_s) const { return dir.filePath(name); }
    };

private slots:
    void load_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // NoFile: none at all
        QTest::addColumn<QStringList>("otherFiles");
        QTest::addColumn<SettingsOutcome>("expected");

        // The five values are top, left, size, name and the edit check. A missing file still turns
        // the check on, unlike the unreadable file tested further down.
        QTest::newRow("missingFile_onlyTheEditCheck")
            << NoFile << QStringList() << SettingsOutcome{{}, {}, {}, {}, true};
        QTest::newRow("sixLines_everything")
            << sixLines << QStringList{u"mine.dat"_s}
            << SettingsOutcome{-30.0f, 45.0f, DisplaySize::Large, u"mine.dat"_s, true};
        QTest::newRow("nameNotInTheProgramFolder_notApplied")
            << sixLines << QStringList()
            << SettingsOutcome{-30.0f, 45.0f, DisplaySize::Large, {}, true};
        // UTF-8 as written now, CP932 as written before: the name is looked up either way.
        QTest::newRow("utf8Name")
            << "[Top],[Left]\r\n0,0\r\n[Display]\r\nSmall\r\n[UserDataFile]\r\n"_ba
                + u"🐱ねこ.dat"_s.toUtf8() + "\r\n"
            << QStringList{u"🐱ねこ.dat"_s}
            << SettingsOutcome{0.0f, 0.0f, DisplaySize::Small, u"🐱ねこ.dat"_s, true};
        // 顔 is 8A E7 in CP932. A UTF-8 character cannot begin with 8A, so only the CP932 reading
        // can give this name.
        QTest::newRow("cp932NameFromBefore")
            << "[Top],[Left]\r\n0,0\r\n[Display]\r\nSmall\r\n[UserDataFile]\r\n\x8A\xE7.dat\r\n"_ba
            << QStringList{u"顔.dat"_s}
            << SettingsOutcome{0.0f, 0.0f, DisplaySize::Small, u"顔.dat"_s, true};
        // Top is judged first and its refusal ends the whole load: the acceptable left of 45 and
        // the size Large are dropped too.
        QTest::newRow("topTheWindowCannotTake_nothing")
            << "[Top],[Left]\r\n-30000000,45\r\n[Display]\r\nLarge\r\n"_ba << QStringList()
            << SettingsOutcome{};
        // The top of -30 was already accepted and stays. Left then ends the load, so Large is not
        // applied.
        QTest::newRow("leftTheWindowCannotTake_onlyTop")
            << "[Top],[Left]\r\n-30,3000000\r\n[Display]\r\nLarge\r\n"_ba << QStringList()
            << SettingsOutcome{-30.0f, {}, {}, {}, false};
    }

    void load()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, otherFiles);
        QFETCH(SettingsOutcome, expected);
        Folder f;
        if (bytes != NoFile)
            writeBytes(f.path(), bytes);
        for (const QString &name : otherFiles)
            writeBytes(f.path(name), "(^_^)\r\n");

        QCOMPARE(f.file.load(withinAMillion), expected);
        // Loading must not write: the bytes stay as they were, and for NoFile no file may have
        // been created.
        QCOMPARE(readBytes(f.path()), bytes);
    }

    void load_unreadableFile_nothingAndNoEditCheck()
    {
        const UnprivilegedUser user;
        QVERIFY2(user, "root reads any file");
        Folder f;
        writeBytes(f.path(), sixLines);
        // Write permission alone leaves a file that exists but cannot be opened for reading, which
        // is a different case from a missing one.
        QVERIFY(QFile::setPermissions(f.path(), QFileDevice::WriteOwner));

        QCOMPARE(f.file.load(withinAMillion), SettingsOutcome{});
    }

    // What a killed replace left goes; a user's own files beside it stay.
    void load_removesOnlyTheLeftoversOfKilledReplaces()
    {
        Folder f;
        writeBytes(f.path(), sixLines);
        const QString leftover =
            QString::fromLatin1(TextFile::temporaryPrefix("kaopita.ini")) + u"Ab3dEf"_s;
        // Checks the premise: if the made-up name were not one TextFile takes for its own, the
        // file would rightly stay and the test would fail for the wrong reason.
        QVERIFY(TextFile::isTemporaryName(leftover));
        writeBytes(f.path(leftover), "half");
        writeBytes(f.path(u".kaopita.ini.bak"_s), "mine");

        (void)f.file.load(withinAMillion);
        // Names with a leading dot are listed only with QDir::Hidden; without it neither the
        // leftover nor the .bak file would show.
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{u".kaopita.ini.bak"_s, u"kaopita.ini"_s}));
    }

    void save_replacesTheFile()
    {
        Folder f;
        // Much longer than the 62 bytes saved below, so writing over the start without cutting the
        // rest would leave a tail of x.
        writeBytes(f.path(), QByteArray(500, 'x'));

        QVERIFY_RESULT(f.file.save(-30.0f, 45.0f, DisplaySize::Large, u"None"_s));
        QCOMPARE(readBytes(f.path()),
                 *SettingsWriter::format(-30.0f, 45.0f, DisplaySize::Large, u"None"_s));
    }

    // The system layout: the settings in the config folder, the user data in the data
    // folder. A link of the settings file into the data folder is replaced, one to a
    // dotfiles folder written through.
    void save_systemLayoutLink_data()
    {
        QTest::addColumn<QString>("target"); // under the test's folder
        QTest::addColumn<bool>("writtenThrough");
        QTest::newRow("to user.dat in the data folder: replaced")
            << u"data/kaopita/user.dat"_s << false;
        QTest::newRow("to the executable's folder: replaced") << u"bin/kaopita"_s << false;
        QTest::newRow("to a dotfiles folder: written through") << u"dotfiles/kaopita.ini"_s << true;
    }
    void save_systemLayoutLink()
    {
        QFETCH(QString, target);
        QFETCH(bool, writtenThrough);
        QTemporaryDir dir;
        QDir root(dir.path());
        QVERIFY(root.mkpath(u"config/kaopita"_s) && root.mkpath(u"data/kaopita"_s)
                && root.mkpath(u"bin"_s) && root.mkpath(u"dotfiles"_s) && root.mkpath(u"run"_s));
        // Built from nothing rather than taken from the process, so the paths lead into the
        // temporary folder and not to the real home of whoever runs the test.
        QProcessEnvironment environment;
        environment.insert(u"HOME"_s, dir.path());
        environment.insert(u"XDG_CONFIG_HOME"_s, dir.filePath(u"config"_s));
        environment.insert(u"XDG_DATA_HOME"_s, dir.filePath(u"data"_s));
        environment.insert(u"XDG_RUNTIME_DIR"_s, dir.filePath(u"run"_s));
        const ProgramFolders paths =
            ProgramFolders::forInstall(InstallLayout{InstallLayout::Kind::System,
                                                     u"../libexec/kaopita"_s,
                                                     u"../share/kaopita"_s},
                                       dir.filePath(u"bin"_s), environment);
        QCOMPARE(paths.settingsPath(), dir.filePath(u"config/kaopita/kaopita.ini"_s));
        const QByteArray kept("kept\r\n");
        writeBytes(dir.filePath(target), kept);
        QVERIFY(QFile::link(dir.filePath(target), paths.settingsPath()));

        QVERIFY_RESULT(SettingsFile(paths).save(0.0f, 0.0f, DisplaySize::Regular, u"None"_s));
        const QByteArray settings =
            *SettingsWriter::format(0.0f, 0.0f, DisplaySize::Regular, u"None"_s);
        // For data/kaopita/user.dat the link has become a plain file and the target still holds
        // "kept". For the dotfiles target the link remains, and both paths read as the new
        // settings.
        QCOMPARE(QFileInfo(paths.settingsPath()).isSymLink(), writtenThrough);
        QCOMPARE(readBytes(paths.settingsPath()), settings);
        QCOMPARE(readBytes(dir.filePath(target)), writtenThrough ? settings : kept);
    }

    void save_unwritableName_leavesOldFile()
    {
        Folder f;
        const QByteArray oldBytes("[Top],[Left]\r\n1,2\r\n");
        writeBytes(f.path(), oldBytes);

        // A line feed would split the name over two lines of a format read line by line. The
        // refusal has to come before the existing file is touched.
        const Result result = f.file.save(0.0f, 0.0f, DisplaySize::Regular, u"a\nb.dat"_s);
        QCOMPARE(result.code(), Result::Code::NameRefused);
        QCOMPARE(readBytes(f.path()), oldBytes);
    }
};

QTEST_GUILESS_MAIN(tst_SettingsFile)
#include "tst_SettingsFile.moc"
