/*
 * Runs a question box and Qt's file dialog under the C locale and compares their captions with
 * fixed Japanese texts. The calls that open them block until the dialog closes, so each test first
 * gives a ModalDriver a handler, which reads the texts and closes the dialog from inside. The
 * texts are compared after the call has returned.
 */
#include "MainWindow.h"
#include "MessageBox.h"
#include "ModalDriver.h"
#include "QtTranslation.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// What Qt draws for the program (the buttons of its question boxes, its file dialog) speaks
// Japanese in a locale that says nothing of Japanese.
class tst_JapaneseTexts : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it creates the application object, early enough for the locale
    // variables and the dialog attribute to take effect.
    static void initMain()
    {
        qputenv("LC_ALL", "C");
        qputenv("LANG", "C");
        qunsetenv("LANGUAGE");
        // Qt's own file dialog, which a test can look into.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        // Keeps QStandardPaths away from the user's real settings and data folders.
        QStandardPaths::setTestModeEnabled(true);
    }

private slots:
    void initTestCase()
    {
        // Guards the premise: on a Japanese system locale the texts could be Japanese without the
        // program's doing.
        QCOMPARE(QLocale::system().name(), u"C"_s);
    }

    // Rows run in this order: the translation, once installed, stays.
    void questionBox_japaneseButtonsAndEscapeAnswersNo_data()
    {
        QTest::addColumn<bool>("translated");
        // The buttons must be Japanese even before Qt's translation is installed, so the expected
        // texts are the same in both rows.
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
            QVERIFY(box);
            yes = box->button(QMessageBox::Yes)->text();
            no = box->button(QMessageBox::No)->text();
            defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
            // Escape must answer No although Yes is the default button, so ask() has to return
            // false.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        const bool answer = MessageBox::ask(nullptr, u"まだ登録されていません。\n新規に登録しますか。"_s,
                                            u"新規作成"_s);

        QVERIFY(driver.done());
        QCOMPARE(yes, u"はい(&Y)"_s);
        QCOMPARE(no, u"いいえ(&N)"_s);
        QCOMPARE(defaultText, yes);
        QVERIFY(!answer);
    }

    // Qt's file dialog, as the file-open command shows it.
    void fileDialog_labelsAndCommandsJapanese()
    {
        // Repeated here so that the test also works when it is run alone; after the rows above it
        // must succeed a second time.
        QVERIFY(QtTranslation::install());
        QTemporaryDir folder;
        MainWindow form{ProgramPaths(folder.path())};
        form.load();

        QStringList labels, buttons, tips;
        QString title;
        ModalDriver driver;
        driver.expectDialog(u"CommonDialog1"_s, [&](QWidget *widget) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            QVERIFY(dialog);
            title = dialog->windowTitle();
            // These are the object names inside Qt's own widget dialog. A native dialog has no
            // such children to find.
            for (const QString &name : {u"lookInLabel"_s, u"fileNameLabel"_s, u"fileTypeLabel"_s})
                labels << dialog->findChild<QLabel *>(name)->text();
            for (QAbstractButton *button : dialog->findChild<QDialogButtonBox *>()->buttons())
                buttons << button->text();
            for (const QString &name : {u"backButton"_s, u"toParentButton"_s, u"newFolderButton"_s,
                                        u"listModeButton"_s, u"detailModeButton"_s})
                tips << dialog->findChild<QToolButton *>(name)->toolTip();
            // Ends the dialog without a choice, which lets chooseFileTriggered() return.
            dialog->reject();
        });
        form.chooseFileTriggered();

        QVERIFY(driver.done());
        QCOMPARE(title, u"開く"_s);
        QCOMPARE(labels, (QStringList{u"アドレス:"_s, u"ファイル名(&N):"_s, u"ファイルの種類:"_s}));
        QCOMPARE(buttons, (QStringList{u"開く(&O)"_s, u"キャンセル"_s}));
        QCOMPARE(tips, (QStringList{u"戻る"_s, u"親ディレクトリ"_s, u"新しいフォルダの作成"_s,
                                    u"一覧表示"_s, u"詳細表示"_s}));
    }
};

QTEST_MAIN(tst_JapaneseTexts)
#include "tst_JapaneseTexts.moc"
