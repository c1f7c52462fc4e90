/*
 * Covers the path rules for files kept beside the program: how a folder and a name are joined,
 * what counts as an existing file, and which names may stand for a file directly in that folder.
 * Joining and the name check are plain text work and need no files, while the existence check runs
 * against a temporary folder with real files and links.
 */
#include "ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_ProgramPaths : public QObject
{
    Q_OBJECT

private slots:
    void joinProgramFolder_data();
    void joinProgramFolder();
    void newPaths_pointIntoProgramFolder();
    void fileExists_data();
    void fileExists();
    void isBareFileName_data();
    void isBareFileName();
};

void tst_ProgramPaths::joinProgramFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");

    // The root folder already ends in a slash, so adding another would give "//user.dat".
    QTest::newRow("root_noDoubleSlash") << u"/"_s << u"user.dat"_s << u"/user.dat"_s;
    QTest::newRow("folder_addsSlash") << u"/opt/kaopita"_s << u"user.dat"_s << u"/opt/kaopita/user.dat"_s;
    QTest::newRow("folderWithBlanks")
        << u"/home/me/my tools"_s << u"kaopita.ini"_s << u"/home/me/my tools/kaopita.ini"_s;
    QTest::newRow("japaneseName") << u"/opt/kaopita"_s << u"顔文字.dat"_s << u"/opt/kaopita/顔文字.dat"_s;
}

void tst_ProgramPaths::joinProgramFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(ProgramPaths::joinProgramFolder(folder, name), path);
}

void tst_ProgramPaths::newPaths_pointIntoProgramFolder()
{
    // Nothing creates this folder: the paths are put together as text, and the blank in its name
    // is kept as it is.
    const ProgramPaths paths(u"/opt/my kaopita"_s);
    QCOMPARE(paths.settingsPath(), u"/opt/my kaopita/kaopita.ini"_s);
    QCOMPARE(paths.join(u"かおぴた.txt"_s), u"/opt/my kaopita/かおぴた.txt"_s);
}

void tst_ProgramPaths::fileExists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");

    QTest::newRow("regularFile") << u"user.dat"_s << true;
    QTest::newRow("dotFile_foundLikeAnyOther") << u".hidden.dat"_s << true;
    // Links are followed, so the answer depends on what the link leads to: a file counts, a folder
    // or a missing target does not.
    QTest::newRow("symlinkToFile") << u"link.dat"_s << true;
    QTest::newRow("folder_notFound") << u"folder.dat"_s << false;
    QTest::newRow("symlinkToFolder_notFound") << u"folderlink.dat"_s << false;
    QTest::newRow("danglingSymlink_notFound") << u"dangling.dat"_s << false;
    QTest::newRow("missing") << u"missing.dat"_s << false;
}

void tst_ProgramPaths::fileExists()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);

    // Each row gets the full set of files and links and differs only in the name it asks for.
    QTemporaryDir dir;
    QFile file(dir.filePath(u"user.dat"_s));
    // Opening for writing creates the file. It stays empty, which does not keep it from counting
    // as existing.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QFile hidden(dir.filePath(u".hidden.dat"_s));
    QVERIFY(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    QVERIFY(QDir(dir.path()).mkdir(u"folder.dat"_s));
    QVERIFY(QFile::link(dir.filePath(u"user.dat"_s), dir.filePath(u"link.dat"_s)));
    QVERIFY(QFile::link(dir.filePath(u"folder.dat"_s), dir.filePath(u"folderlink.dat"_s)));
    // The target gone.dat does not exist. Making the link still succeeds, because a symbolic link
    // only stores a path.
    QVERIFY(QFile::link(dir.filePath(u"gone.dat"_s), dir.filePath(u"dangling.dat"_s)));

    QCOMPARE(ProgramPaths::fileExists(dir.filePath(name)), exists);
}

void tst_ProgramPaths::isBareFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bare");

    QTest::newRow("plain") << u"user.dat"_s << true;
    QTest::newRow("japanese") << u"顔文字.dat"_s << true;
    QTest::newRow("blanks") << u"my emoticons.dat"_s << true;
    QTest::newRow("dotFile") << u".user.dat"_s << true;
    // Only one or two dots have a special meaning; three are an ordinary name.
    QTest::newRow("threeDots") << u"..."_s << true;
    // On Unix a backslash does not separate folders, so it may be part of a name.
    QTest::newRow("backslash_ordinaryCharacter") << u"a\\b.dat"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("dot") << u"."_s << false;
    QTest::newRow("dotDot") << u".."_s << false;
    QTest::newRow("parentPath") << u"../user.dat"_s << false;
    QTest::newRow("subfolderPath") << u"sub/user.dat"_s << false;
    QTest::newRow("absolutePath") << u"/etc/passwd"_s << false;
    // A slash rules a name out wherever it stands, even with nothing after it.
    QTest::newRow("trailingSlash") << u"user.dat/"_s << false;
    // System calls take a path only up to the first NUL, so this name would reach them as "user".
    QTest::newRow("nul") << (u"user"_s + QChar(u'\0') + u".dat"_s) << false;
}

void tst_ProgramPaths::isBareFileName()
{
    QFETCH(QString, name);
    QFETCH(bool, bare);
    QCOMPARE(ProgramPaths::isBareFileName(name), bare);
}

QTEST_APPLESS_MAIN(tst_ProgramPaths)
#include "tst_ProgramPaths.moc"
