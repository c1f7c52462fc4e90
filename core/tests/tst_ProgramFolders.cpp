/*
 * Checks where ProgramFolders places the settings, user data, lock, socket, help and keeper files
 * for each kind of install. The path tests feed it an environment built by hand and compare the
 * answers, so the real HOME and XDG variables play no part. The tests that need files work in a
 * temporary folder of their own and set permissions, links and owners there. forInstall only
 * chooses the paths, and makeFolders has to run before anything can be put into the user's
 * folders. Two tests depend on the user running them: one drops root's rights for a moment, the
 * other is skipped without them.
 */
#include "ProgramFolders.h"
#include "UnprivilegedUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_ProgramFolders : public QObject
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
    void forInstall_data();
    void forInstall();
    void unwritableFolder_data();
    void unwritableFolder();
    void readOnlyFiles_data();
    void readOnlyFiles();
    void makeFolders();
    void makeFolders_namesFolderInTheWay();
    void makeFolders_byRootInAnotherUsersHome_theirs();
};

namespace {

// Both paths are relative to the executable's folder: the first leads to the keeper, the second to
// the help file. From usr/bin they give usr/libexec/kaopita and usr/share/kaopita, which
// forInstall compares.
const InstallLayout SystemLayout{InstallLayout::Kind::System, u"../libexec/kaopita"_s,
                                 u"../share/kaopita"_s};

QProcessEnvironment environment(const QStringList &variables)
{
    // Starts empty instead of copying the process environment, so a variable a test does not list
    // counts as unset.
    QProcessEnvironment env;
    // Splits at the first equals sign only, so a value may contain more of them.
    for (const QString &variable : variables)
        env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    return env;
}

bool touch(const QString &path)
{
    // Opening creates the file, or empties one already there, and the destructor closes it.
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

void tst_ProgramFolders::joinProgramFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");

    // The root already ends in the separator, so adding another would give "//user.dat".
    QTest::newRow("root_noDoubleSlash") << u"/"_s << u"user.dat"_s << u"/user.dat"_s;
    QTest::newRow("folder_addsSlash")
        << u"/opt/kaopita"_s << u"user.dat"_s << u"/opt/kaopita/user.dat"_s;
    QTest::newRow("folderWithBlanks")
        << u"/home/me/my tools"_s << u"kaopita.ini"_s << u"/home/me/my tools/kaopita.ini"_s;
    QTest::newRow("japaneseName") << u"/opt/kaopita"_s << u"顔文字.dat"_s
                                  << u"/opt/kaopita/顔文字.dat"_s;
}

void tst_ProgramFolders::joinProgramFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(OpenFolder::joined(folder, name), path);
}

void tst_ProgramFolders::newPaths_pointIntoProgramFolder()
{
    // Built straight from a folder, without forInstall, the object keeps the settings in that same
    // folder.
    const ProgramFolders paths(u"/opt/my kaopita"_s);
    QCOMPARE(paths.settingsPath(), u"/opt/my kaopita/kaopita.ini"_s);
    QCOMPARE(paths.join(u"かおぴた.txt"_s), u"/opt/my kaopita/かおぴた.txt"_s);
}

void tst_ProgramFolders::fileExists_data()
{
    // Links are judged by what they point to, and only a file counts: a link to a folder is as
    // absent as the folder itself.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");

    QTest::newRow("regularFile") << u"user.dat"_s << true;
    QTest::newRow("dotFile_foundLikeAnyOther") << u".hidden.dat"_s << true;
    QTest::newRow("symlinkToFile") << u"link.dat"_s << true;
    QTest::newRow("folder_notFound") << u"folder.dat"_s << false;
    QTest::newRow("symlinkToFolder_notFound") << u"folderlink.dat"_s << false;
    QTest::newRow("danglingSymlink_notFound") << u"dangling.dat"_s << false;
    QTest::newRow("missing") << u"missing.dat"_s << false;
}

void tst_ProgramFolders::fileExists()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);

    QTemporaryDir dir;
    QFile file(dir.filePath(u"user.dat"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QFile hidden(dir.filePath(u".hidden.dat"_s));
    QVERIFY(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    QVERIFY(QDir(dir.path()).mkdir(u"folder.dat"_s));
    QVERIFY(QFile::link(dir.filePath(u"user.dat"_s), dir.filePath(u"link.dat"_s)));
    QVERIFY(QFile::link(dir.filePath(u"folder.dat"_s), dir.filePath(u"folderlink.dat"_s)));
    // No gone.dat is ever created, which is what leaves this link dangling.
    QVERIFY(QFile::link(dir.filePath(u"gone.dat"_s), dir.filePath(u"dangling.dat"_s)));

    QCOMPARE(ProgramFolders::fileExists(dir.filePath(name)), exists);
}

void tst_ProgramFolders::isBareFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bare");

    QTest::newRow("plain") << u"user.dat"_s << true;
    QTest::newRow("japanese") << u"顔文字.dat"_s << true;
    QTest::newRow("blanks") << u"my emoticons.dat"_s << true;
    QTest::newRow("dotFile") << u".user.dat"_s << true;
    // Only "." and ".." have a special meaning to the file system; three dots are an ordinary
    // name.
    QTest::newRow("threeDots") << u"..."_s << true;
    // On Linux only the slash separates folders, so this is one name and not a path.
    QTest::newRow("backslash_ordinaryCharacter") << u"a\\b.dat"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("dot") << u"."_s << false;
    QTest::newRow("dotDot") << u".."_s << false;
    QTest::newRow("parentPath") << u"../user.dat"_s << false;
    QTest::newRow("subfolderPath") << u"sub/user.dat"_s << false;
    QTest::newRow("absolutePath") << u"/etc/passwd"_s << false;
    QTest::newRow("trailingSlash") << u"user.dat/"_s << false;
    // A C file call stops at the NUL and would open "user" instead, so the name may not pass as a
    // plain one.
    QTest::newRow("nul") << (u"user"_s + QChar(u'\0') + u".dat"_s) << false;
}

void tst_ProgramFolders::isBareFileName()
{
    QFETCH(QString, name);
    QFETCH(bool, bare);
    QCOMPARE(ProgramFolders::isBareFileName(name), bare);
}

// The folders a system install's program uses, from the environment alone (the
// executable's folder is never written): "{root}" is a private folder, "-" none.
void tst_ProgramFolders::forInstall_data()
{
    // Each row gives the variables and the three places that depend on them. The rest of the paths
    // follow from the layout and are the same for each row.
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("socket");

    QTest::newRow("underHome_whereNoXdgVariableIsSet")
        << QStringList{u"HOME={root}/home"_s, u"XDG_RUNTIME_DIR={root}/run"_s}
        << u"{root}/home/.config/kaopita/kaopita.ini"_s << u"{root}/home/.local/share/kaopita"_s
        << u"{root}/run/kaopita"_s;
    // The slash at the end of XDG_DATA_HOME must not turn into a double one in the path.
    QTest::newRow("xdgVariables_win")
        << QStringList{u"HOME={root}/home"_s, u"XDG_CONFIG_HOME={root}/conf"_s,
                       u"XDG_DATA_HOME={root}/data/"_s, u"XDG_RUNTIME_DIR={root}/run"_s}
        << u"{root}/conf/kaopita/kaopita.ini"_s << u"{root}/data/kaopita"_s
        << u"{root}/run/kaopita"_s;
    // The XDG rules accept absolute paths only. Config and data fall back to the folders under
    // HOME, and the socket falls back to the data folder.
    QTest::newRow("relativeXdgVariables_ignored")
        << QStringList{u"HOME={root}/home"_s, u"XDG_CONFIG_HOME=conf"_s, u"XDG_DATA_HOME=data"_s,
                       u"XDG_RUNTIME_DIR=run"_s}
        << u"{root}/home/.config/kaopita/kaopita.ini"_s << u"{root}/home/.local/share/kaopita"_s
        << u"{root}/home/.local/share/kaopita"_s;
    QTest::newRow("noRuntimeFolder_socketBesideTheLock")
        << QStringList{u"HOME={root}/home"_s} << u"{root}/home/.config/kaopita/kaopita.ini"_s
        << u"{root}/home/.local/share/kaopita"_s << u"{root}/home/.local/share/kaopita"_s;
    // The variable is absolute, but the folder it names does not exist. The program does not
    // create it and uses the data folder for the socket.
    QTest::newRow("runtimeFolderMissing_socketBesideTheLock")
        << QStringList{u"HOME={root}/home"_s, u"XDG_RUNTIME_DIR={root}/gone"_s}
        << u"{root}/home/.config/kaopita/kaopita.ini"_s << u"{root}/home/.local/share/kaopita"_s
        << u"{root}/home/.local/share/kaopita"_s;
}

void tst_ProgramFolders::forInstall()
{
    QFETCH(QStringList, variables);
    QFETCH(QString, settings);
    QFETCH(QString, data);
    QFETCH(QString, socket);

    QTemporaryDir root;
    // "run" has to exist for the runtime folder to be accepted. The home folder is not made, since
    // choosing paths under it does not require it.
    QVERIFY(QDir(root.path()).mkpath(u"usr/bin"_s) && QDir(root.path()).mkdir(u"run"_s));
    // The temporary folder's name is known only now, so the rows carry a placeholder. The expected
    // paths get the same replacement below.
    variables.replaceInStrings(u"{root}"_s, root.path());
    const QString bin = root.filePath(u"usr/bin"_s);
    const ProgramFolders paths =
        ProgramFolders::forInstall(SystemLayout, bin, environment(variables));

    QVERIFY(paths.inUserFolders());
    QCOMPARE(paths.settingsPath(), QString(settings).replace(u"{root}"_s, root.path()));
    QCOMPARE(paths.programFolder(), QString(data).replace(u"{root}"_s, root.path()));
    // The lock stays in the data folder even when the socket goes to the runtime folder.
    QCOMPARE(paths.lockFilePath(), paths.join(u"kaopita.lock"_s));
    QCOMPARE(paths.socketFolder(), QString(socket).replace(u"{root}"_s, root.path()));
    // The expected path has no ".." left in it, so the layout's relative part must come back
    // resolved.
    QCOMPARE(paths.helpFilePath(), root.filePath(u"usr/share/kaopita/かおぴた.txt"_s));
    QCOMPARE(paths.keeperFolder(), root.filePath(u"usr/libexec/kaopita"_s));
    QVERIFY(paths.unwritableProgramFolder().isEmpty());
}

// A one-folder install: beside the executable while its user can write the folder, in
// the XDG folders when not, and named for the start's notice when it holds the user's
// files.
void tst_ProgramFolders::unwritableFolder_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("inUserFolders");
    QTest::addColumn<bool>("noticed");

    // What an install or an earlier start leaves in the folder. The lock file is among them: by
    // itself it does not mean that the folder holds anything of the user's.
    const QStringList shipped{u"kaopita"_s, u"kaopita-clipboard"_s, u"かおぴた.txt"_s,
                              u"install-desktop-entry"_s, u"kaopita.lock"_s};
    // The settings file is present here as well, but a writable folder remains in use and there is
    // nothing to give notice of.
    QTest::newRow("writable_everythingBeside")
        << true << (shipped + QStringList{u"kaopita.ini"_s}) << false << false;
    QTest::newRow("unwritable_shippedFilesOnly_quietlyXdg") << false << shipped << true << false;
    QTest::newRow("unwritable_holdingSettings_noticed")
        << false << (shipped + QStringList{u"kaopita.ini"_s}) << true << true;
    QTest::newRow("unwritable_holdingUserData_noticed")
        << false << (shipped + QStringList{u"mine.dat"_s}) << true << true;
}

void tst_ProgramFolders::unwritableFolder()
{
    QFETCH(bool, writable);
    QFETCH(QStringList, files);
    QFETCH(bool, inUserFolders);
    QFETCH(bool, noticed);

    QTemporaryDir root;
    // Open to nobody, whom a test run as root becomes to meet the folder's rights.
    QVERIFY(QFile::setPermissions(root.path(), QFile::permissions(root.path()) | QFile::ExeOther));
    const QString folder = root.filePath(u"kaopita"_s);
    // Also puts a subfolder beside the files. It is there in the quiet row too, so a folder does
    // not count as the user's data.
    QVERIFY(QDir(root.path()).mkpath(u"kaopita/share"_s));
    // The files have to be created before the permissions change, since an ordinary user cannot
    // add any afterwards.
    for (const QString &name : files)
        QVERIFY(touch(OpenFolder::joined(folder, name)));
    // Qt's permission digits stand for owner, user, group and others, so 0x5555 is mode 555: the
    // folder can be read and entered but not written.
    QVERIFY(QFile::setPermissions(
        folder, writable ? QFile::Permissions(0x7777) : QFile::Permissions(0x5555)));

    // A default layout is the one-folder install, in which the help file and the keeper lie beside
    // the executable.
    const InstallLayout layout;
    // Only a placeholder, so that the result outlives the block below. The braces matter: with
    // QString() in parentheses the line would declare a function.
    ProgramFolders paths(QString{});
    {
        // Root may write whatever the mode says, so the folder would not look unwritable to it.
        // The block ends this object's life before the permissions are restored.
        const UnprivilegedUser nobody;
        paths = ProgramFolders::forInstall(layout, folder,
                                           environment({u"HOME="_s + root.filePath(u"home"_s)}));
    }
    // Without write permission the temporary folder could not be emptied at the end. This comes
    // before the comparisons because a failing QCOMPARE returns at once.
    QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7700)));

    QCOMPARE(paths.inUserFolders(), inUserFolders);
    QCOMPARE(paths.programFolder(),
             inUserFolders ? root.filePath(u"home/.local/share/kaopita"_s) : folder);
    QCOMPARE(paths.settingsPath(),
             inUserFolders ? root.filePath(u"home/.config/kaopita/kaopita.ini"_s)
                           : folder + u"/kaopita.ini"_s);
    // Being in the user's folders is not enough for a notice: the path is filled only if the old
    // folder holds files of theirs, and stays empty otherwise.
    QCOMPARE(paths.unwritableProgramFolder(), noticed ? folder : QString());
    // The shipped files stay where they were installed.
    QCOMPARE(paths.helpFilePath(), folder + u"/かおぴた.txt"_s);
    QCOMPARE(paths.keeperFolder(), folder);
}

// What an unwritable folder still holds is read while the user's folder has nothing of
// the name; anything the user's folder holds at the name wins.
void tst_ProgramFolders::readOnlyFiles_data()
{
    QTest::addColumn<QString>("inUserFolder"); // "file", "danglingLink" or "" for nothing
    QTest::addColumn<bool>("inOldFolder");
    QTest::addColumn<bool>("readFromOld");

    QTest::newRow("onlyOldFolder_readThere") << QString() << true << true;
    QTest::newRow("bothFolders_userFolderWins") << u"file"_s << true << false;
    // fileExists reports a dangling link as missing, yet here the link still wins over the old
    // file. The lookup therefore has to ask whether the name is taken, not whether a file can be
    // read.
    QTest::newRow("danglingLinkInUserFolder_userFolderAnswers")
        << u"danglingLink"_s << true << false;
    // With nothing in either place the answer is the path in the user's folder.
    QTest::newRow("neither_userFolder") << QString() << false << false;
}

void tst_ProgramFolders::readOnlyFiles()
{
    QFETCH(QString, inUserFolder);
    QFETCH(bool, inOldFolder);
    QFETCH(bool, readFromOld);

    QTemporaryDir root;
    const QString old = root.filePath(u"old"_s);
    QVERIFY(QDir(root.path()).mkdir(u"old"_s));
    ProgramFolders paths =
        ProgramFolders::forInstall(SystemLayout, old,
                                   environment({u"HOME="_s + root.filePath(u"home"_s)}));
    // The user's folders must exist before the loop can put files or links into them.
    QVERIFY(paths.makeFolders());
    // The settings lie in the config folder and the user data in the data folder, so the loop sets
    // up the same case once in each.
    const QString configFolder = QFileInfo(paths.settingsPath()).path();
    for (const QString &name : {u"kaopita.ini"_s, u"mine.dat"_s}) {
        const QString folder = name == u"kaopita.ini"_s ? configFolder : paths.programFolder();
        if (inOldFolder)
            QVERIFY(touch(OpenFolder::joined(old, name)));
        if (inUserFolder == u"file"_s)
            QVERIFY(touch(OpenFolder::joined(folder, name)));
        else if (inUserFolder == u"danglingLink"_s)
            QVERIFY(QFile::link(root.filePath(u"gone"_s), OpenFolder::joined(folder, name)));
    }

    // The system layout has no folder of its own to read from.
    QCOMPARE(paths.userDataPath(u"mine.dat"_s), paths.join(u"mine.dat"_s));
    QCOMPARE(paths.settingsReadPath(), paths.settingsPath());

    // lookUp is called directly with the old folder as its second choice, because an object made
    // from the system layout has none to pass on.
    QCOMPARE(ProgramFolders::lookUp(paths.programFolder(), old, u"mine.dat"_s),
             readFromOld ? old + u"/mine.dat"_s : paths.join(u"mine.dat"_s));
    QCOMPARE(ProgramFolders::lookUp(configFolder, old, u"kaopita.ini"_s),
             readFromOld ? old + u"/kaopita.ini"_s : paths.settingsPath());
}

void tst_ProgramFolders::makeFolders()
{
    QTemporaryDir root;
    // The runtime folder exists in advance because forInstall would otherwise move the socket into
    // the data folder and there would be no run/kaopita to check.
    QVERIFY(QDir(root.path()).mkpath(u"home/.config"_s) && QDir(root.path()).mkdir(u"run"_s));
    // Sets 755 explicitly, whatever the umask made of it. It differs from the 700 given to new
    // folders, so an unwanted change would show.
    QVERIFY(QFile::setPermissions(root.filePath(u"home/.config"_s), QFile::Permissions(0x7755)));
    const ProgramFolders paths =
        ProgramFolders::forInstall(SystemLayout, root.filePath(u"bin"_s),
                                   environment({u"HOME="_s + root.filePath(u"home"_s),
                                                u"XDG_RUNTIME_DIR="_s + root.filePath(u"run"_s)}));

    const Result made = paths.makeFolders();
    QVERIFY2(made, qPrintable(made.path() + u": "_s + made.reason()));
    // .config is missing here because it was there before. .local and .local/share are only steps
    // on the way to the data folder, but they must be as private as the last one.
    const QStringList madeFolders{u"home/.config/kaopita"_s, u"home/.local"_s,
                                  u"home/.local/share"_s, u"home/.local/share/kaopita"_s,
                                  u"run/kaopita"_s};
    for (const QString &folder : madeFolders) {
        const QFileInfo info(root.filePath(folder));
        QVERIFY2(info.isDir(), qPrintable(folder));
        // The mask drops the owner digit, which Qt reports next to the user digit, and 0x0700 then
        // stands for mode 700.
        QCOMPARE(info.permissions() & QFile::Permissions(0x0777), QFile::Permissions(0x0700));
    }
    // A folder that was there keeps its mode.
    QCOMPARE(QFileInfo(root.filePath(u"home/.config"_s)).permissions() & QFile::Permissions(0x0777),
             QFile::Permissions(0x0755));
    // A second call finds the folders in place and must succeed too, as it would at the next start
    // of the program.
    QVERIFY(paths.makeFolders());
}

void tst_ProgramFolders::makeFolders_namesFolderInTheWay()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir(u"home"_s));
    // A plain file now holds the name of the config folder, so no folder can be created beneath
    // it.
    QVERIFY(touch(root.filePath(u"home/.config"_s)));
    const ProgramFolders paths =
        ProgramFolders::forInstall(SystemLayout, root.filePath(u"bin"_s),
                                   environment({u"HOME="_s + root.filePath(u"home"_s)}));

    const Result made = paths.makeFolders();
    QVERIFY(!made);
    QCOMPARE(made.code(), Result::Code::OpenFailed);
    // The result names the folder that was wanted, not the file that blocks it.
    QCOMPARE(made.path(), root.filePath(u"home/.config/kaopita"_s));
    QVERIFY(!made.reason().isEmpty());
}

// sudo with the user's HOME kept: what root makes there must stay the user's to write.
void tst_ProgramFolders::makeFolders_byRootInAnotherUsersHome_theirs()
{
    // Giving a folder to someone else takes root's rights, so an ordinary run cannot set up this
    // case.
    if (::geteuid() != 0)
        QSKIP("only root makes folders for another user");
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(u"home/.config"_s));
    // Home and .config now belong to nobody while the process stays root. New folders would belong
    // to root unless makeFolders hands them over.
    for (const QString &folder : {u"home"_s, u"home/.config"_s})
        QVERIFY(::chown(QFile::encodeName(root.filePath(folder)).constData(),
                        UnprivilegedUser::Nobody, UnprivilegedUser::Nobody)
                == 0);
    const ProgramFolders paths =
        ProgramFolders::forInstall(SystemLayout, root.filePath(u"bin"_s),
                                   environment({u"HOME="_s + root.filePath(u"home"_s)}));

    QVERIFY(paths.makeFolders());
    // Includes the steps in between: if .local stayed root's with mode 700, the user could not
    // even reach the data folder below it. There is no runtime folder to check, as the variable is
    // not set.
    for (const QString &folder : {u"home/.config/kaopita"_s, u"home/.local"_s,
                                  u"home/.local/share"_s, u"home/.local/share/kaopita"_s}) {
        const QFileInfo info(root.filePath(folder));
        // The group is compared as well, so handing over the user id alone is not enough.
        QVERIFY2(info.ownerId() == UnprivilegedUser::Nobody
                     && info.groupId() == UnprivilegedUser::Nobody,
                 qPrintable(folder));
    }
}

// Runs the tests without an application object. The .moc include after it is needed because a
// class with Q_OBJECT is defined in a source file.
QTEST_APPLESS_MAIN(tst_ProgramFolders)
#include "tst_ProgramFolders.moc"
