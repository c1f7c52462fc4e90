#include "FileBytes.h"
#include "LockProbe.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>
#include <grp.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The real executable of each layout, started from a tree its user cannot write, with a
// home of its own: where its files go, and what it leaves alone.
class tst_InstallLayouts : public QObject
{
    Q_OBJECT

public:
    static constexpr uid_t Nobody = 65534;

private:
    // Everything below one folder any user may enter, so that a run as nobody (what a
    // test run as root starts the program as, to meet the folders' rights) works too.
    std::optional<QTemporaryDir> m_root;

    QString root() const { return m_root->path(); }
    QString home() const { return m_root->filePath(u"home"_s); }
    QString runtime() const { return m_root->filePath(u"runtime"_s); }

    // The files below a folder, each with its size and time, to tell that nothing changed.
    static QStringList tree(const QString &folder)
    {
        QStringList files;
        QDirIterator it(folder,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            files << info.filePath() + u' ' + QString::number(info.size()) + u' '
                    + QString::number(info.lastModified().toMSecsSinceEpoch());
        }
        files.sort();
        return files;
    }

    static bool run(const QString &program, const QStringList &arguments)
    {
        return QProcess::execute(program, arguments) == 0;
    }

    // A home and a runtime folder owned by the one who runs the program.
    void makeHome(uid_t owner)
    {
        QVERIFY(QDir(root()).mkdir(u"home"_s) && QDir(root()).mkdir(u"runtime"_s));
        QVERIFY(QFile::setPermissions(runtime(), QFile::Permissions(0x7700)));
        if (owner == ::geteuid())
            return;
        // nobody's group has nobody's number.
        for (const QString &folder : {home(), runtime()})
            QVERIFY(::chown(QFile::encodeName(folder).constData(), owner, owner) == 0);
    }

    void start(QProcess &process, const QString &program, uid_t user,
               const QStringList &variables = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &name :
             {u"XDG_CONFIG_HOME"_s, u"XDG_DATA_HOME"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s})
            env.remove(name);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"HOME"_s, home());
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime());
        for (const QString &variable : variables)
            env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(root());
        if (user != ::geteuid()) {
            process.setChildProcessModifier([user] {
                if (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0
                    || ::setresuid(user, user, user) != 0)
                    ::_exit(127);
            });
        }
        process.start(program, {});
        QVERIFY(process.waitForStarted());
    }

    static void stop(QProcess &process)
    {
        QCOMPARE(process.state(), QProcess::Running);
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    }

    static void expectPrivateFolder(const QString &folder)
    {
        const QFileInfo info(folder);
        QVERIFY2(info.isDir(), qPrintable(folder));
        QCOMPARE(info.permissions() & QFile::Permissions(0x0777), QFile::Permissions(0x0700));
    }

    // Who runs the program as its user: nobody where the test runs as root, who would
    // write anywhere.
    static uid_t theUser() { return ::geteuid() == 0 ? Nobody : ::geteuid(); }

private slots:
    void init()
    {
        m_root.emplace();
        QVERIFY(m_root->isValid());
        QVERIFY(QFile::setPermissions(root(), QFile::Permissions(0x7755)));
    }

    void cleanup()
    {
        // Write access back, so the temporary folder can go.
        run(u"chmod"_s, {u"-R"_s, u"u+w"_s, root()});
        m_root.reset();
    }

    void systemLayout_data();
    void systemLayout();
    void unwritableProgramFolder_data();
    void unwritableProgramFolder();
};

void tst_InstallLayouts::systemLayout_data()
{
    QTest::addColumn<bool>("asRoot");
    QTest::addColumn<bool>("xdgVariables");

    QTest::newRow("user_foldersUnderHome") << false << false;
    QTest::newRow("user_xdgVariables") << false << true;
    QTest::newRow("root_foldersUnderHome_neverTheTree") << true << false;
}

// The tree as a package installs it: the user's files go to the XDG folders, made 0700,
// whoever runs the program; a second copy ends at once; the tree is never written.
void tst_InstallLayouts::systemLayout()
{
    QFETCH(bool, asRoot);
    QFETCH(bool, xdgVariables);
    if (asRoot && ::geteuid() != 0)
        QSKIP("root runs this one");
    const uid_t user = asRoot ? 0 : theUser();

    const QString usr = m_root->filePath(u"usr"_s);
    QVERIFY(run(u"cp"_s, {u"-a"_s, QStringLiteral(KAOPITA_SYSTEM_DIR), usr}));
    QVERIFY(run(u"chmod"_s, {u"-R"_s, u"a-w,a+rX"_s, usr}));
    makeHome(user);
    const QStringList shipped = tree(usr);
    const QString program = usr + u"/" KAOPITA_SYSTEM_BIN "/kaopita"_s;

    QStringList variables;
    QString config = home() + u"/.config"_s;
    QString data = home() + u"/.local/share"_s;
    if (xdgVariables) {
        config = home() + u"/conf"_s;
        data = home() + u"/data"_s;
        variables = {u"XDG_CONFIG_HOME="_s + config, u"XDG_DATA_HOME="_s + data};
    }

    QProcess first;
    start(first, program, user, variables);
    const QString lock = data + u"/kaopita/kaopita.lock"_s;
    QTRY_VERIFY2_WITH_TIMEOUT(isFlocked(lock) || first.state() != QProcess::Running,
                              qPrintable(lock), 20000);
    QVERIFY2(first.state() == QProcess::Running, first.readAllStandardError().constData());
    expectPrivateFolder(config + u"/kaopita"_s);
    expectPrivateFolder(data + u"/kaopita"_s);
    expectPrivateFolder(runtime() + u"/kaopita"_s);
    // The running copy listens once its window is up, a little after it took the lock.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(runtime() + u"/kaopita/kaopita.socket"_s).exists(), 20000);
    QCOMPARE(QFileInfo(lock).ownerId(), user);

    QProcess second;
    start(second, program, user, variables);
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(!QFile::exists(config + u"/kaopita/kaopita.ini"_s));

    stop(first);
    const QByteArray settings = readBytes(config + u"/kaopita/kaopita.ini"_s);
    QVERIFY2(settings.startsWith("[Top],[Left]\r\n"), settings.constData());
    QCOMPARE(tree(usr), shipped);
    QVERIFY2(!first.readAllStandardError().contains("kaopita:"),
             "a start with nothing to say said something");
}

void tst_InstallLayouts::unwritableProgramFolder_data()
{
    QTest::addColumn<bool>("userFiles");

    QTest::newRow("holdingTheUsersFiles_namedOnceAndRead") << true;
    QTest::newRow("shippedFilesOnly_quiet") << false;
}

// A one-folder install its user can no longer write: the program says so once, when
// the folder holds the user's files, reads them there and writes to the XDG folders;
// nothing is copied, nothing in the folder changes.
void tst_InstallLayouts::unwritableProgramFolder()
{
    QFETCH(bool, userFiles);
    const uid_t user = theUser();

    const QString folder = m_root->filePath(u"kaopita"_s);
    QVERIFY(run(u"cp"_s, {u"-a"_s, QStringLiteral(KAOPITA_PROGRAM_DIR), folder}));
    const QByteArray oldSettings =
        "[Top],[Left]\r\n0,0\r\n[Display]\r\nRegular\r\n[UserDataFile]\r\nmine.dat\r\n";
    if (userFiles) {
        writeBytes(folder + u"/kaopita.ini"_s, oldSettings);
        writeBytes(folder + u"/mine.dat"_s, "\xEF\xBB\xBF(^_^)\r\n");
    }
    QVERIFY(run(u"chmod"_s, {u"-R"_s, u"a-w,a+rX"_s, folder}));
    makeHome(user);
    const QStringList before = tree(folder);

    QProcess process;
    start(process, folder + u"/kaopita"_s, user);
    const QString data = home() + u"/.local/share/kaopita"_s;
    const QString config = home() + u"/.config/kaopita"_s;
    QTRY_VERIFY_WITH_TIMEOUT(
        isFlocked(data + u"/kaopita.lock"_s) || process.state() != QProcess::Running, 20000);
    QByteArray errors;
    if (userFiles) {
        QTRY_VERIFY2_WITH_TIMEOUT((errors += process.readAllStandardError())
                                      .contains("ファイルはコピーも移動もしていません。"),
                                  errors.constData(), 20000);
    }
    stop(process);
    errors += process.readAllStandardError();

    const QString notice = QString::fromUtf8(errors);
    QCOMPARE(notice.count(u"プログラムのフォルダーに書き込めません"_s), userFiles ? 1 : 0);
    if (userFiles) {
        QVERIFY2(notice.contains(folder + u'\n') && notice.contains(config + u'\n')
                     && notice.contains(data + u'\n'),
                 qPrintable(notice));
    }
    // The stored name was read from the folder, and its file found there.
    const QByteArray settings = readBytes(config + u"/kaopita.ini"_s);
    QCOMPARE(settings.mid(settings.indexOf("[UserDataFile]")),
             userFiles ? QByteArray("[UserDataFile]\r\nmine.dat\r\n")
                       : QByteArray("[UserDataFile]\r\nNone\r\n"));
    QCOMPARE(tree(folder), before);
    QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"kaopita.lock"_s});
}

QTEST_GUILESS_MAIN(tst_InstallLayouts)
#include "tst_InstallLayouts.moc"
