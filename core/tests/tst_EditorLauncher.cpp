#include "EditorLauncher.h"

#include "FileBytes.h"
#include "ResultChecks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Stand-ins for xdg-mime, gio and xdg-open on a PATH of their own record the arguments
// they were started with, one a line.
class tst_EditorLauncher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openAsText_data();
    void openAsText();
    void nothingStartable_launchFailed();

private:
    void addProgram(const QString &name, const QByteArray &body);
    QStringList recorded(const QString &name) const;
    bool standInRunning() const;

    std::unique_ptr<QTemporaryDir> m_temp;
    QDir m_dir;
    QByteArray m_path;
    QByteArray m_dataHome;
    QByteArray m_dataDirs;
};

void tst_EditorLauncher::init()
{
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    m_dir.setPath(m_temp->path());
    QVERIFY(m_dir.mkpath(u"bin"_s));
    QVERIFY(m_dir.mkpath(u"data/applications"_s));
    m_path = qgetenv("PATH");
    m_dataHome = qgetenv("XDG_DATA_HOME");
    m_dataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("PATH", QFile::encodeName(m_dir.filePath(u"bin"_s)));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(u"data"_s)));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dir.filePath(u"none"_s)));
}

void tst_EditorLauncher::cleanup()
{
    qputenv("PATH", m_path);
    qputenv("XDG_DATA_HOME", m_dataHome);
    qputenv("XDG_DATA_DIRS", m_dataDirs);
    m_temp.reset();
}

void tst_EditorLauncher::addProgram(const QString &name, const QByteArray &body)
{
    QFile file(m_dir.filePath(u"bin/"_s + name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray record = QFile::encodeName(m_dir.filePath(name + u".args"_s));
    // Written aside and renamed, so a half-written record is never read.
    file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record
               + ".tmp' && /bin/mv '" + record + ".tmp' '" + record + "'\n" + body);
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                | QFileDevice::ExeOwner));
}

QStringList tst_EditorLauncher::recorded(const QString &name) const
{
    const QByteArray bytes = readBytes(m_dir.filePath(name + u".args"_s));
    if (bytes == NoFile)
        return {};
    return QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
}

// A stand-in's shell shows the script's path in its command line until it ends. The
// launcher returns only once what it started runs, so no stand-in running means every
// record that will come is there.
bool tst_EditorLauncher::standInRunning() const
{
    const QByteArray bin = QFile::encodeName(m_dir.filePath(u"bin/"_s));
    const QStringList processes = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &process : processes) {
        if (process.front().isDigit()) {
            QFile commandLine(u"/proc/"_s + process + u"/cmdline"_s);
            if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(bin))
                return true;
        }
    }
    return false;
}

void tst_EditorLauncher::openAsText_data()
{
    QTest::addColumn<QByteArray>("defaultId"); // what xdg-mime prints; empty: nothing
    QTest::addColumn<bool>("desktopFileInstalled");
    QTest::addColumn<bool>("gioInstalled");
    QTest::addColumn<QString>("expectedProgram");

    QTest::newRow("defaultEditor_launchedThroughGio") << "editor.desktop"_ba << true << true
                                                      << u"gio"_s;
    QTest::newRow("noDefault_xdgOpen") << QByteArray() << false << true << u"xdg-open"_s;
    QTest::newRow("defaultNotInstalled_xdgOpen") << "editor.desktop"_ba << false << true
                                                 << u"xdg-open"_s;
    QTest::newRow("noGio_xdgOpen") << "editor.desktop"_ba << true << false << u"xdg-open"_s;
}

void tst_EditorLauncher::openAsText()
{
    QFETCH(QByteArray, defaultId);
    QFETCH(bool, desktopFileInstalled);
    QFETCH(bool, gioInstalled);
    QFETCH(QString, expectedProgram);

    addProgram(u"xdg-mime"_s, defaultId.isEmpty() ? QByteArray() : "echo " + defaultId + "\n");
    addProgram(u"xdg-open"_s, {});
    if (gioInstalled)
        addProgram(u"gio"_s, {});
    const QString desktopFile = m_dir.filePath(u"data/applications/editor.desktop"_s);
    if (desktopFileInstalled) {
        QFile file(desktopFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %f\n");
    }
    // A blank in the name: the path must arrive as one argument.
    const QString path = m_dir.filePath(u"my data.dat"_s);

    QVERIFY_RESULT(EditorLauncher().openAsText(path));

    const QStringList expected = expectedProgram == u"gio"_s
        ? QStringList{u"launch"_s, desktopFile, path}
        : QStringList{path};
    QTRY_COMPARE(recorded(expectedProgram), expected);
    QTRY_VERIFY_WITH_TIMEOUT(!standInRunning(), 20000);
    QCOMPARE(recorded(expectedProgram == u"gio"_s ? u"xdg-open"_s : u"gio"_s), QStringList());
}

void tst_EditorLauncher::nothingStartable_launchFailed()
{
    const Result result = EditorLauncher().openAsText(m_dir.filePath(u"user.dat"_s));
    QCOMPARE(result.code(), Result::Code::LaunchFailed);
    QVERIFY(!result.reason().isEmpty());
}

QTEST_GUILESS_MAIN(tst_EditorLauncher)
#include "tst_EditorLauncher.moc"
