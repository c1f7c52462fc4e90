/*
 * Drives the program's windows, and the question and file dialogs Qt supplies, under the C locale
 * and checks two things: that button texts, labels and tool tips are Japanese, and that widgets
 * use the window font. The environment is set before the application exists, and the font is
 * applied once before the tests. Modal windows block their caller, so a ModalDriver is given a
 * handler first; the handler reads the open window and closes it, and the comparisons follow once
 * the call returns. The font test gathers offending widgets as text and passes when there are
 * none.
 */
#include "AboutBox.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "ModalDriver.h"
#include "NewFileDialog.h"
#include "QtTranslation.h"
#include "RegisterDialog.h"
#include "WindowFont.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// One value for each row of the font test and each case of its switch. Scoped, because names such
// as MainWindow and AboutBox are also those of the classes used here.
enum class Shown { MainWindow, RegisterDialog, NewFileDialog, AboutBox, MessageBox, FileDialog };

} // namespace

// Lets Shown be the type of a test data column. It specialises a Qt template, so it has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Shown)

// Every window of the program, Qt's own included (the question boxes, the file dialog),
// speaks Japanese in a locale that says nothing of Japanese, in the one window font.
class tst_LanguageAndFont : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it constructs the application; later would be too late for Qt
    // to start up with this environment.
    static void initMain()
    {
        qputenv("LC_ALL", "C");
        qputenv("LANG", "C");
        qunsetenv("LANGUAGE");
        // Qt's own file dialog, which a test can look into.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        // Points the standard locations at test folders, so that a run leaves the user's own
        // settings and data alone.
        QStandardPaths::setTestModeEnabled(true);
    }

private:
    // Every widget of the window whose font is not the window font, less those that have
    // a font of their own (and what they hold).
    static QStringList otherFonts(QWidget *window, const QStringList &ownFonts)
    {
        const QFont expected = WindowFont::font();
        // The family the font resolves to on this machine, not the one asked for; widgets are
        // compared by the same measure.
        const QString family = QFontInfo(expected).family();
        const auto hasOwnFont = [&](QWidget *widget) {
            // Climbs from the widget to the window, so a listed name also exempts everything
            // inside that widget. The name is tested before the stop, so the window itself can be
            // exempt too.
            for (QWidget *w = widget; w; w = w->parentWidget()) {
                if (ownFonts.contains(w->objectName()))
                    return true;
                if (w == window)
                    break;
            }
            return false;
        };
        QStringList found;
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        // findChildren returns descendants only, so the window is added by hand.
        widgets.prepend(window);
        for (QWidget *widget : std::as_const(widgets)) {
            if (hasOwnFont(widget))
                continue;
            const QFontInfo info(widget->font());
            // A size set in pixels reads as -1 points, and so is reported when the expected font
            // is sized in points.
            if (info.family() != family || widget->font().pointSizeF() != expected.pointSizeF())
                found << u"%1 %2: %3 %4pt"_s
                             .arg(QString::fromLatin1(widget->metaObject()->className()),
                                  widget->objectName(), info.family())
                             .arg(widget->font().pointSizeF());
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        // Confirms that initMain took effect; under a Japanese locale the texts could be Japanese
        // for another reason.
        QCOMPARE(QLocale::system().name(), u"C"_s);
        WindowFont::applyToApplication();
        // The Gothic the program asks for is there, so the font tests check the font in use.
        QCOMPARE(QFontInfo(WindowFont::font()).family(), u"IPAPGothic"_s);
    }

    // Rows run in this order: the translation, once installed, stays.
    void questionBox_japaneseButtonsAndEscapeAnswersNo_data()
    {
        QTest::addColumn<bool>("translated");
        // Needs a process without the translation, so this test also has to stay ahead of the file
        // dialog test, which installs it.
        QTest::newRow("qtTranslationMissing") << false;
        QTest::newRow("qtTranslationLoaded") << true;
    }
    void questionBox_japaneseButtonsAndEscapeAnswersNo()
    {
        QFETCH(bool, translated);
        if (translated)
            QVERIFY(QtTranslation::install());

        QString yes, no, defaultText;
        ModalDriver driver;
        driver.expect([&](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            // A failure here leaves only the lambda; the test function itself runs on.
            QVERIFY(box);
            yes = box->button(QMessageBox::Yes)->text();
            no = box->button(QMessageBox::No)->text();
            defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        const bool answer =
            MessageBox::ask(nullptr, u"まだ登録されていません。\n新規に登録しますか。"_s,
                            u"新規作成"_s);

        QVERIFY_DRIVEN(driver);
        QCOMPARE(yes, u"はい(&Y)"_s);
        QCOMPARE(no, u"いいえ(&N)"_s);
        // Yes is the default button, yet Escape must still answer No, which ask() returns as
        // false.
        QCOMPARE(defaultText, yes);
        QVERIFY(!answer);
    }

    // Qt's file dialog, as the file-open command shows it.
    void fileDialog_labelsAndCommandsJapanese()
    {
        // Installed here as well, so that the test can be run on its own.
        QVERIFY(QtTranslation::install());
        // Declared before the window, so the folder outlives it.
        QTemporaryDir folder;
        MainWindow form{ProgramFolders(folder.path())};
        form.load();

        QStringList labels, buttons, tips;
        QString title;
        ModalDriver driver;
        driver.expectDialog(u"CommonDialog1"_s, [&](QWidget *widget) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            QVERIFY(dialog);
            title = dialog->windowTitle();
            // These are object names inside Qt's own dialog; a native one would have no such
            // widgets. Their order here is the order of the expected texts.
            for (const QString &name : {u"lookInLabel"_s, u"fileNameLabel"_s, u"fileTypeLabel"_s})
                labels << dialog->findChild<QLabel *>(name)->text();
            for (QAbstractButton *button : dialog->findChild<QDialogButtonBox *>()->buttons())
                buttons << button->text();
            for (const QString &name : {u"backButton"_s, u"toParentButton"_s, u"newFolderButton"_s,
                                        u"listModeButton"_s, u"detailModeButton"_s})
                tips << dialog->findChild<QToolButton *>(name)->toolTip();
            // Closes the dialog with nothing chosen, which lets chooseFileTriggered() return.
            dialog->reject();
        });
        form.chooseFileTriggered();

        QVERIFY_DRIVEN(driver);
        QCOMPARE(title, u"開く"_s);
        QCOMPARE(labels, (QStringList{u"アドレス:"_s, u"ファイル名(&N):"_s, u"ファイルの種類:"_s}));
        QCOMPARE(buttons, (QStringList{u"開く(&O)"_s, u"キャンセル"_s}));
        QCOMPARE(tips,
                 (QStringList{u"戻る"_s, u"親ディレクトリ"_s, u"新しいフォルダの作成"_s,
                              u"一覧表示"_s, u"詳細表示"_s}));
    }

    void everyWindow_usesTheWindowFont_data()
    {
        QTest::addColumn<Shown>("shown");
        QTest::addColumn<QStringList>("ownFonts");
        QTest::newRow("mainWindowAndMenus")
            << Shown::MainWindow << QStringList{u"Combo1"_s, u"Option11"_s};
        QTest::newRow("registerDialog") << Shown::RegisterDialog << QStringList();
        QTest::newRow("newFileDialog") << Shown::NewFileDialog << QStringList();
        QTest::newRow("aboutBox") << Shown::AboutBox << QStringList{u"Picture2"_s};
        QTest::newRow("messageBox") << Shown::MessageBox << QStringList();
        QTest::newRow("fileDialog") << Shown::FileDialog << QStringList();
    }
    void everyWindow_usesTheWindowFont()
    {
        QFETCH(Shown, shown);
        QFETCH(QStringList, ownFonts);
        QTemporaryDir folder;
        MainWindow form{ProgramFolders(folder.path())};
        form.load();

        QStringList found;
        const auto collect = [&](QWidget *window) { found = otherFonts(window, ownFonts); };
        ModalDriver driver;
        switch (shown) {
        case Shown::MainWindow:
            form.show();
            collect(&form);
            break;
        case Shown::RegisterDialog: {
            // The callback only satisfies the constructor: the dialog is neither shown nor
            // accepted here.
            RegisterDialog dialog([](const QString &) { return Result::ok(); });
            collect(&dialog);
            break;
        }
        case Shown::NewFileDialog: {
            NewFileDialog dialog([](const QString &) { return Result::ok(); });
            collect(&dialog);
            break;
        }
        case Shown::AboutBox: {
            AboutBox box;
            collect(&box);
            break;
        }
        case Shown::MessageBox:
            driver.expect([&](QWidget *box) {
                // The fonts are read before the click, since the click closes the box and ends
                // inform().
                collect(box);
                qobject_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click();
            });
            MessageBox::inform(&form, u"ユーザーデータが見つかりません。"_s,
                               MessageBox::ProgramName);
            break;
        case Shown::FileDialog:
            driver.expectDialog(u"CommonDialog1"_s, [&](QWidget *dialog) {
                collect(dialog);
                qobject_cast<QDialog *>(dialog)->reject();
            });
            form.chooseFileTriggered();
            break;
        }
        QVERIFY_DRIVEN(driver);
        // Joined by line, so one failure lists all offenders: a QLabel named x that resolves to
        // Sans at 9 points reads "QLabel x: Sans 9pt".
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_MAIN(tst_LanguageAndFont)
#include "tst_LanguageAndFont.moc"
