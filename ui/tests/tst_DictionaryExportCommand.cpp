#include "DictionaryExportCommand.h"
#include "MainWindowFixture.h"

#include "FileBytes.h"
#include "NonRegularFiles.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The menu command that writes the input-method dictionary, on the real main window: its
// place in the menu, its dialog and what the user is told.
class tst_DictionaryExportCommand : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        // Qt's own file dialog, which a test can drive, and no writes to the user's
        // configuration when a dialog remembers where it was.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        QStandardPaths::setTestModeEnabled(true);
    }

private:
    QTemporaryDir m_home;

    struct DialogSeen {
        bool opened = false;
        bool saves = false;
        QString directory;
        QString fileName;
    };

    // Notes how the dialog opened, then saves to `path`, or cancels when it is empty.
    static ModalDriver::Answer saveDialog(DialogSeen &seen, const QString &path)
    {
        return [&seen, path](QWidget *widget) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (!dialog) {
                widget->close();
                return;
            }
            seen.opened = true;
            seen.saves = dialog->acceptMode() == QFileDialog::AcceptSave;
            seen.directory = dialog->directory().absolutePath();
            seen.fileName = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->text();
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            // The whole path in the name box, as the user may type it. The press is queued:
            // over a file there, the dialog asks first, and the driver must be free to answer.
            dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(path);
            QMetaObject::invokeMethod(
                dialog, [dialog] { static_cast<QDialog *>(dialog)->accept(); },
                Qt::QueuedConnection);
        };
    }

    // What the home holds, less what Qt's test mode keeps there.
    QStringList homeFiles() const
    {
        QStringList files =
            QDir(m_home.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        files.removeAll(u".qttest"_s);
        return files;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // The dialog opens in the user's home.
        qputenv("HOME", QFile::encodeName(m_home.path()));
    }
    void cleanup()
    {
        for (const QString &name : homeFiles()) {
            const QString path = m_home.filePath(name);
            QVERIFY(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));
        }
    }

    // Its place among the menu's items is checked with the others (tst_MainWindow).
    void menuItem_alwaysEnabled()
    {
        MainWindowFixture w;
        QAction *item = w.action(u"mnuExportDictionary"_s);
        QStringList disabledWhen;
        auto check = [&](const QString &state) {
            if (!item->isEnabled())
                disabledWhen << state;
        };
        check(u"at start, no user data file"_s);
        w.showUserDataDecliningToRegister();
        check(u"user genre shown, empty"_s);
        w.showGenre(1);
        check(u"built-in genre shown"_s);
        w.form->switchUserData(u"other.dat"_s);
        check(u"another file named"_s);
        QCOMPARE(disabledWhen, QStringList());
    }

    void dialog_opensInHomeWithItsName_cancelWritesNothing()
    {
        MainWindowFixture w({{u"user.dat"_s, "(^_^)v\r\n"}});
        const QStringList programFiles = QDir(w.folder).entryList(QDir::Files | QDir::Hidden);
        DialogSeen seen;
        ModalDriver driver;
        driver.closeUnexpected();
        driver.expectDialog(u"ExportDictionaryDialog"_s, saveDialog(seen, {}));
        w.action(u"mnuExportDictionary"_s)->trigger();
        QVERIFY_DRIVEN(driver);

        QVERIFY(seen.opened);
        QVERIFY(seen.saves);
        QCOMPARE(seen.directory, QDir(m_home.path()).absolutePath());
        QCOMPARE(seen.fileName, u"かおぴた辞書.txt"_s);
        QCOMPARE(homeFiles(), QStringList());
        QCOMPARE(QDir(w.folder).entryList(QDir::Files | QDir::Hidden), programFiles);
        QCOMPARE(w.userDataBytes(), "(^_^)v\r\n"_ba);
    }

    void closingText_data()
    {
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("leftOut");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing left out") << 312 << 0 << u"312個の顔文字を書き出しました。"_s;
        QTest::newRow("some left out")
            << 312 << 2 << u"312個の顔文字を書き出しました。2個は書き出せませんでした。"_s;
        QTest::newRow("thousands grouped")
            << 32000 << 1234
            << u"32,000個の顔文字を書き出しました。1,234個は書き出せませんでした。"_s;
    }
    void closingText()
    {
        QFETCH(const int, written);
        QFETCH(const int, leftOut);
        QFETCH(const QString, text);
        QCOMPARE(DictionaryExportCommand::closingText({written, leftOut, Result::ok()}), text);
    }

    void exportDictionary_data()
    {
        QTest::addColumn<QByteArray>("userData");
        // "{H}" and "{P}" stand for the home and the program folder, each with its slash:
        // placeholders that no temporary folder's name can hold.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::addColumn<bool>("written");
        // Over a file that is there, Qt's dialog asks first; it is answered Yes.

        const QByteArray faces = "(^_^)v\r\na\tb\r\n";
        QTest::newRow("to the home, the user's TAB entry left out")
            << faces << u"{H}かおぴた辞書.txt"_s
            << u"313個の顔文字を書き出しました。2個は書き出せませんでした。"_s << u"かおぴた"_s
            << QMessageBox::NoIcon << true;
        QTest::newRow("over an old file in the home, replaced")
            << faces << u"{H}old.txt"_s
            << u"313個の顔文字を書き出しました。2個は書き出せませんでした。"_s << u"かおぴた"_s
            << QMessageBox::NoIcon << true;
        QTest::newRow("user data file unreadable: the catalogue alone, told why")
            << "(^_^)v\r\n"_ba + QByteArray(2000, 'x') << u"{H}かおぴた辞書.txt"_s
            << u"312個の顔文字を書き出しました。1個は書き出せませんでした。\n"
               u"ユーザーデータは読み込めなかったので、書き出していません。\n"
               u"{P}user.dat: 1行は1,024文字までです（2行目）。"_s
            << u"かおぴた"_s << QMessageBox::Warning << true;
        QTest::newRow("the user data file refused")
            << faces << u"{P}user.dat"_s
            << u"かおぴたのファイルやユーザーデータファイルのあるフォルダーには書き出せません。"
               u"ほかの場所を選んでください。"_s
            << u"かおぴた"_s << QMessageBox::Warning << false;
        QTest::newRow("a FIFO at the name: not written, told why")
            << faces << u"{H}fifo"_s
            << u"IME の辞書に書き出せませんでした。\n{H}fifo: 通常のファイルではありません。"_s
            << u"エラー"_s << QMessageBox::Warning << false;
    }

    void exportDictionary()
    {
        QFETCH(const QByteArray, userData);
        QFETCH(const QString, target);
        QFETCH(const QString, message);
        QFETCH(const QString, title);
        QFETCH(const QMessageBox::Icon, icon);
        QFETCH(const bool, written);

        MainWindowFixture w({{u"user.dat"_s, userData}});
        auto resolve = [&](QString text) {
            return text.replace(u"{H}"_s, m_home.path() + u'/').replace(u"{P}"_s, w.folder + u'/');
        };
        const QString path = resolve(target);
        if (target.endsWith(u"fifo"_s))
            makeNonRegularFile(path, NonRegularFile::Fifo);
        else if (target.endsWith(u"old.txt"_s))
            writeBytes(path, "old\n");
        const bool there = QFileInfo::exists(path);
        const QStringList programFiles = QDir(w.folder).entryList(QDir::Files | QDir::Hidden);

        DialogSeen seen;
        ModalDriver driver;
        driver.closeUnexpected();
        driver.expectDialog(u"ExportDictionaryDialog"_s, saveDialog(seen, path));
        if (there)
            driver.expectMessage(QMessageBox::Yes);
        driver.expectMessage(QMessageBox::Ok);
        w.action(u"mnuExportDictionary"_s)->trigger();
        QVERIFY_DRIVEN(driver);

        QCOMPARE(driver.messages.size(), there ? 2 : 1);
        QCOMPARE(driver.messages.constLast(), resolve(message));
        QCOMPARE(driver.titles.constLast(), title);
        QCOMPARE(driver.icons.constLast(), icon);
        QCOMPARE(driver.buttons.constLast(), QMessageBox::StandardButtons(QMessageBox::Ok));
        if (target.endsWith(u"fifo"_s))
            QVERIFY(isNonRegularFileIntact(path, NonRegularFile::Fifo));
        else
            QCOMPARE(readBytes(path).startsWith("# "), written);
        QCOMPARE(w.userDataBytes(), userData);
        QCOMPARE(QDir(w.folder).entryList(QDir::Files | QDir::Hidden), programFiles);
    }
};

QTEST_MAIN(tst_DictionaryExportCommand)
#include "tst_DictionaryExportCommand.moc"
