#include "MainWindowFixture.h"
#include "RegisterDialog.h"
#include "UserDataFile.h"

#include "EntriesOnDisk.h"
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "NonRegularFiles.h"
#include "UnprivilegedUser.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Root may write anything anywhere, so a read-only folder or file would fail nothing.
[[maybe_unused]] const bool runsUnprivileged = UnprivilegedUser::becomeForGood("tst_WriteFaults");

enum class Fault {
    ReadOnlyFolder,
    ReadOnlyFile,
    FolderInPlace,     // a folder, with a file in it, where the file should be
    FifoInPlace,       // a FIFO no one writes to, where an open for reading would wait
    DeviceLinkInPlace, // a link to /dev/null, which a replace would put a file in place of
    DiskFull,          // the disk takes only so many bytes of what is written
    ReplacedOnDisk,    // another program writes the file after the list was loaded
};

// Where the disk fills up, counted in the bytes that this write adds.
enum class FullAt { FirstByte, MidLine, LastByte, JustFits };

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(FullAt)

namespace {

// What is at the path, so that a folder, a FIFO, a link to a device or a missing file
// compares too.
QByteArray contentAt(const QString &path)
{
    if (isNonRegularFileIntact(path, NonRegularFile::Fifo))
        return "<fifo>";
    if (isNonRegularFileIntact(path, NonRegularFile::DeviceLink))
        return "<link to /dev/null>";
    const QFileInfo info(path);
    if (info.isDir())
        return "<folder holding " + QDir(path).entryList(QDir::Files).join(u',').toUtf8() + '>';
    return readBytes(path);
}

constexpr QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
    | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions writable = readOnly | QFileDevice::WriteOwner;

} // namespace

// Every write the program makes, failing in every way a write can fail: the user is told,
// the file keeps its bytes (an append adds one whole line or nothing), and the list and
// the menus still tell the truth about the file.
class tst_WriteFaults : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;

    QString path(const QString &name) const { return m_window->path(name); }
    QString userData() const { return m_window->userDataPath(); }
    QString settings() const { return path(u"kaopita.ini"_s); }
    QComboBox *list() const { return m_window->list(); }
    QAction *action(const QString &name) const { return m_window->action(name); }
    QStringList listed() const { return m_window->entries(); }

    void startWithUserDataShown()
    {
        m_window->start();
        if (QTest::currentTestFailed())
            return;
        m_window->showUserDataDecliningToRegister();
    }

    // The faults that are in place before the operation starts.
    void applyFault(Fault fault, const QString &file, const QByteArray &bytes)
    {
        switch (fault) {
        case Fault::ReadOnlyFolder:
            QVERIFY(QFile::setPermissions(m_window->folder, readOnly));
            break;
        case Fault::ReadOnlyFile:
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadOther));
            break;
        case Fault::FolderInPlace:
            QVERIFY(!QFile::exists(file) || QFile::remove(file));
            QVERIFY(QDir().mkdir(file));
            writeBytes(file + u"/inside"_s, "x");
            break;
        case Fault::FifoInPlace:
            makeNonRegularFile(file, NonRegularFile::Fifo);
            break;
        case Fault::DeviceLinkInPlace:
            makeNonRegularFile(file, NonRegularFile::DeviceLink);
            break;
        case Fault::ReplacedOnDisk: {
            // Written beside it and renamed over it, the way editors save.
            writeBytes(file + u".new"_s, bytes);
            QVERIFY(::rename(QFile::encodeName(file + u".new"_s).constData(),
                             QFile::encodeName(file).constData())
                    == 0);
            break;
        }
        case Fault::DiskFull:
            break;
        }
    }

    static bool isNonRegular(Fault fault)
    {
        return fault == Fault::FolderInPlace || fault == Fault::FifoInPlace
            || fault == Fault::DeviceLinkInPlace;
    }
    // What a non-regular file looks like to contentAt.
    static QByteArray nonRegularContent(Fault fault)
    {
        switch (fault) {
        case Fault::FifoInPlace:
            return "<fifo>";
        case Fault::DeviceLinkInPlace:
            return "<link to /dev/null>";
        default:
            break;
        }
        return "<folder holding inside>";
    }
    // Refused as what it is, never waited on.
    static void checkToldNotRegular(const ModalDriver &driver)
    {
        QVERIFY2(driver.messages.last().endsWith(u": 通常のファイルではありません。"_s),
                 qPrintable(driver.messages.last()));
    }
    static void addNonRegularFileRows(const char *before)
    {
        for (const auto &[name, fault] :
             {std::pair{"folderInPlace", Fault::FolderInPlace},
              std::pair{"fifoInPlace", Fault::FifoInPlace},
              std::pair{"deviceLinkInPlace", Fault::DeviceLinkInPlace}}) {
            if (before)
                QTest::newRow(name) << QByteArray(before) << fault << FullAt::JustFits << false;
            else
                QTest::newRow(name) << fault << FullAt::JustFits << false;
        }
    }

    static qint64 allowed(FullAt at, qint64 added)
    {
        switch (at) {
        case FullAt::FirstByte:
            return 0;
        case FullAt::MidLine:
            return 3;
        case FullAt::LastByte:
            return added - 1;
        case FullAt::JustFits:
            break;
        }
        return added;
    }

    // The list shows what the file holds, and the menus go with that.
    void checkListAndMenusAgreeWithFile()
    {
        QCOMPARE(listed(), entriesOnDisk(userData()));
        QCOMPARE(action(u"mnuDel"_s)->isEnabled(), !listed().isEmpty());
        if (ProgramFolders::fileExists(userData()))
            QVERIFY(action(u"mnuEditData"_s)->isEnabled());
    }

    // The failure was told in a warning, with the system's reason on a line of its own.
    // The message, then a line that names the file, so the user can tell what to fix, and
    // gives the system's reason.
    static void checkNamesFileAndReason(const QString &text, const QString &message,
                                        const QString &file)
    {
        QVERIFY2(text.startsWith(message), qPrintable(text));
        const QString reasonLine = text.mid(message.size());
        QVERIFY2(reasonLine.startsWith(file + u": "_s), qPrintable(reasonLine));
        QVERIFY2(reasonLine.size() > file.size() + 2, "no reason given");
    }

    static void checkToldOnce(const ModalDriver &driver, const QString &message,
                              const QString &title, const QString &file)
    {
        QVERIFY_DRIVEN(driver);
        QCOMPARE(driver.messages.size(), 1);
        checkNamesFileAndReason(driver.messages.first(), message, file);
        QCOMPARE(driver.titles.first(), title);
        QCOMPARE(driver.icons.first(), QMessageBox::Warning);
    }

    static void addDiskFullRows(bool withMidLine)
    {
        QTest::newRow("diskFull_atFirstByte") << Fault::DiskFull << FullAt::FirstByte << false;
        if (withMidLine)
            QTest::newRow("diskFull_midLine") << Fault::DiskFull << FullAt::MidLine << false;
        QTest::newRow("diskFull_atLastByte") << Fault::DiskFull << FullAt::LastByte << false;
        QTest::newRow("diskFull_justFits_written") << Fault::DiskFull << FullAt::JustFits << true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(runsUnprivileged);
        QVERIFY2(geteuid() != 0, "the permission faults need a user other than root");
    }

    void init()
    {
        m_window = std::make_unique<MainWindowFixture>(MainWindowFixture::Files{},
                                                       MainWindowFixture::Start::Later);
    }

    void cleanup()
    {
        m_window->form.reset();
        // Writable again, so that the temporary folder can go.
        QFile::setPermissions(m_window->folder, writable);
        for (const QString &name : QDir(m_window->folder).entryList(QDir::Files))
            QFile::setPermissions(path(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_window.reset();
    }

    void registerEntry_data()
    {
        QTest::addColumn<QByteArray>("before"); // NoFile: none
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<FullAt>("fullAt");
        QTest::addColumn<bool>("appended");

        // CP932, as from Windows, so the entry is appended in CP932.
        const QByteArray two = "(^_^)\r\n\x8A\xE7\r\n";
        // Appending needs no new file in the folder, only the file itself.
        QTest::newRow("readOnlyFolder_fileThere_appended")
            << two << Fault::ReadOnlyFolder << FullAt::JustFits << true;
        QTest::newRow("readOnlyFolder_noFile_notCreated")
            << NoFile << Fault::ReadOnlyFolder << FullAt::JustFits << false;
        QTest::newRow("readOnlyFile") << two << Fault::ReadOnlyFile << FullAt::JustFits << false;
        addNonRegularFileRows("<no file>");
        QTest::newRow("diskFull_atFirstByte")
            << two << Fault::DiskFull << FullAt::FirstByte << false;
        QTest::newRow("diskFull_midLine") << two << Fault::DiskFull << FullAt::MidLine << false;
        QTest::newRow("diskFull_atLastByte") << two << Fault::DiskFull << FullAt::LastByte << false;
        QTest::newRow("diskFull_justFits_appended")
            << two << Fault::DiskFull << FullAt::JustFits << true;
        // The old last line gets its end before the entry; that end goes again too.
        QTest::newRow("diskFull_afterEndingTheOpenLastLine")
            << QByteArray("(^_^)\r\n\x8A\xE7") << Fault::DiskFull << FullAt::MidLine << false;
    }
    void registerEntry()
    {
        QFETCH(QByteArray, before);
        QFETCH(Fault, fault);
        QFETCH(FullAt, fullAt);
        QFETCH(bool, appended);
        const QString entry = u"＼(^o^)／"_s;
        const QByteArray line = "\x81\x5f(^o^)\x81\x5e\r\n";
        if (before != NoFile)
            writeBytes(userData(), before);
        startWithUserDataShown();
        if (QTest::currentTestFailed())
            return;
        const QStringList listedBefore = listed();
        QByteArray after = line;
        if (before != NoFile)
            after.prepend(before.endsWith('\n') ? before : before + "\r\n");

        applyFault(fault, userData(), {});
        if (QTest::currentTestFailed())
            return;
        RegisterDialog dialog([&](const QString &text) {
            return m_window->form->registerEntry(text);
        });
        dialog.show();
        dialog.findChild<QLineEdit *>(u"Text1"_s)->setText(entry);
        ModalDriver driver;
        if (!appended)
            driver.expectMessage(QMessageBox::Ok);
        {
            const qint64 size = QFileInfo(userData()).size();
            std::optional<FileSizeLimit> limit;
            if (fault == Fault::DiskFull) {
                limit.emplace(size + allowed(fullAt, after.size() - size));
                QVERIFY(limit->isSet());
            }
            dialog.acceptClicked();
        }

        QVERIFY(m_window->form->isVisible());
        if (appended) {
            QVERIFY_DRIVEN(driver);
            QVERIFY(driver.messages.isEmpty());
            QVERIFY(!dialog.isVisible());
            QCOMPARE(contentAt(userData()), after);
            QCOMPARE(listed(), listedBefore + QStringList{entry});
        } else {
            checkToldOnce(driver, u"ユーザーデータに登録できませんでした。\n"_s, u"エラー"_s,
                          userData());
            if (QTest::currentTestFailed())
                return;
            // The dialog stays, with the text, for another try.
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.findChild<QLineEdit *>(u"Text1"_s)->text(), entry);
            if (isNonRegular(fault)) {
                checkToldNotRegular(driver);
                QCOMPARE(contentAt(userData()), nonRegularContent(fault));
            } else {
                QCOMPARE(contentAt(userData()), before);
            }
            QCOMPARE(listed(), listedBefore);
        }
        checkListAndMenusAgreeWithFile();
    }

    void deleteEntry_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<FullAt>("fullAt");
        QTest::addColumn<bool>("written");

        QTest::newRow("readOnlyFolder") << Fault::ReadOnlyFolder << FullAt::JustFits << false;
        QTest::newRow("readOnlyFile") << Fault::ReadOnlyFile << FullAt::JustFits << false;
        addNonRegularFileRows(nullptr);
        addDiskFullRows(false);
        QTest::newRow("replacedOnDisk_reloaded")
            << Fault::ReplacedOnDisk << FullAt::JustFits << false;
    }
    void deleteEntry()
    {
        QFETCH(Fault, fault);
        QFETCH(FullAt, fullAt);
        QFETCH(bool, written);
        const QByteArray before = "(^_^)\r\n(;_;)\r\n(^o^)\r\n";
        const QByteArray after = "(^_^)\r\n(^o^)\r\n";
        const QByteArray replacement = "(^_^)\r\n(T_T)\r\n";
        writeBytes(userData(), before);
        startWithUserDataShown();
        if (QTest::currentTestFailed())
            return;
        list()->setCurrentIndex(1);

        applyFault(fault, userData(), replacement);
        if (QTest::currentTestFailed())
            return;
        ModalDriver driver;
        driver.expectMessage(QMessageBox::Yes);
        if (!written)
            driver.expectMessage(QMessageBox::Ok);
        {
            std::optional<FileSizeLimit> limit;
            if (fault == Fault::DiskFull) {
                limit.emplace(allowed(fullAt, after.size()));
                QVERIFY(limit->isSet());
            }
            m_window->form->deleteTriggered();
        }

        QVERIFY(m_window->form->isVisible());
        QVERIFY_DRIVEN(driver);
        QCOMPARE(driver.messages.first(),
                 u"ユーザーデータより、(;_;)を削除します。\nよろしいですか。"_s);
        const bool changedOnDisk = fault == Fault::ReplacedOnDisk;
        if (written) {
            QCOMPARE(driver.messages.size(), 1);
            QCOMPARE(contentAt(userData()), after);
        } else if (changedOnDisk) {
            QCOMPARE(
                driver.messages.at(1),
                u"ユーザーデータが他のプログラムで変更されています。削除せずに読み込み直します。"_s);
            QCOMPARE(driver.titles.at(1), u"削除"_s);
            QCOMPARE(contentAt(userData()), replacement);
        } else {
            QCOMPARE(driver.messages.size(), 2);
            checkNamesFileAndReason(driver.messages.at(1),
                                    u"ユーザーデータを保存できませんでした。\n"_s, userData());
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(driver.titles.at(1), u"エラー"_s);
            QCOMPARE(driver.icons.at(1), QMessageBox::Warning);
            // Nothing was deleted, and the entry can be chosen again.
            QCOMPARE(listed(), UserDataFile::parse(before).entries());
        }
        if (isNonRegular(fault)) {
            checkToldNotRegular(driver);
            QCOMPARE(contentAt(userData()), nonRegularContent(fault));
            return;
        }
        if (!written && !changedOnDisk)
            QCOMPARE(contentAt(userData()), before);
        checkListAndMenusAgreeWithFile();
        // No temporary file of the rewrite is left behind.
        QCOMPARE(QDir(m_window->folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"user.dat"_s});
    }

    void settingsWrite_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<FullAt>("fullAt");
        QTest::addColumn<bool>("written");

        QTest::newRow("readOnlyFolder") << Fault::ReadOnlyFolder << FullAt::JustFits << false;
        QTest::newRow("readOnlyFile") << Fault::ReadOnlyFile << FullAt::JustFits << false;
        QTest::newRow("folderInPlace") << Fault::FolderInPlace << FullAt::JustFits << false;
        QTest::newRow("fifoInPlace") << Fault::FifoInPlace << FullAt::JustFits << false;
        // The link itself is replaced; the device it names is never written.
        QTest::newRow("deviceLinkInPlace_replacedByTheFile")
            << Fault::DeviceLinkInPlace << FullAt::JustFits << true;
        addDiskFullRows(true);
    }
    void settingsWrite()
    {
        QFETCH(Fault, fault);
        QFETCH(FullAt, fullAt);
        QFETCH(bool, written);
        const QByteArray before =
            "[Top],[Left]\r\n15,30\r\n[Display]\r\nLarge\r\n[UserDataFile]\r\nNone\r\n";
        const QByteArray after =
            "[Top],[Left]\r\n15,30\r\n[Display]\r\nSmall\r\n[UserDataFile]\r\nNone\r\n";
        writeBytes(settings(), before);
        m_window->start();
        action(u"mnuDown"_s)->trigger();

        applyFault(fault, settings(), {});
        if (QTest::currentTestFailed())
            return;
        ModalDriver driver;
        if (!written)
            driver.expectMessage(QMessageBox::Ok);
        {
            std::optional<FileSizeLimit> limit;
            if (fault == Fault::DiskFull) {
                limit.emplace(allowed(fullAt, after.size()));
                QVERIFY(limit->isSet());
            }
            m_window->form->close();
        }

        // The program ends whether or not its settings could be kept.
        QVERIFY(!m_window->form->isVisible());
        if (written) {
            QVERIFY_DRIVEN(driver);
            QVERIFY(driver.messages.isEmpty());
            QCOMPARE(contentAt(settings()), after);
        } else {
            checkToldOnce(driver, u"設定ファイルを保存できませんでした。\n"_s, u"かおぴた"_s,
                          settings());
            if (QTest::currentTestFailed())
                return;
            if (isNonRegular(fault))
                checkToldNotRegular(driver);
            QCOMPARE(contentAt(settings()),
                     isNonRegular(fault) ? nonRegularContent(fault) : before);
        }
        // Nothing but the settings file, or what stands in its place.
        QCOMPARE(QDir(m_window->folder)
                     .entryList(QDir::AllEntries | QDir::System | QDir::Hidden
                                | QDir::NoDotAndDotDot),
                 QStringList{u"kaopita.ini"_s});
    }
};

QTEST_MAIN(tst_WriteFaults)
#include "tst_WriteFaults.moc"
