#include "MainWindowFixture.h"
#include "RegisterDialog.h"

#include <QMessageBox>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// What the window manager's close button does: a close the window didn't ask for.
void closeFromWindowManager(QWidget *window)
{
    QVERIFY(window->windowHandle());
    window->windowHandle()->close();
}

enum class Command { Delete, UserDataQuestion, Register, NewFile, About, Message };

} // namespace

Q_DECLARE_METATYPE(Command)

// The dialogs belong to the main window, which they minimise and restore with; a close from
// the window manager is the safe answer, never a box's default; a dialog minimised all the
// same comes back when the user turns to the main window.
class tst_DialogsAndWindowManager : public QObject
{
    Q_OBJECT

private slots:
    void dialog_ownedByTheMainWindow_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<bool>("controlBox");
        QTest::newRow("registerDialog") << Command::Register << false;
        QTest::newRow("newFileDialog") << Command::NewFile << false;
        QTest::newRow("aboutBox") << Command::About << false;
        QTest::newRow("messageBox") << Command::Message << true;
    }
    void dialog_ownedByTheMainWindow()
    {
        QFETCH(Command, command);
        QFETCH(bool, controlBox);
        MainWindowFixture w;
        QWidget *owner = nullptr;
        Qt::WindowFlags flags;
        ModalDriver driver;
        driver.expect([&](QWidget *dialog) {
            owner = dialog->parentWidget();
            flags = dialog->windowFlags();
            closeFromWindowManager(dialog);
        });
        run(w, command);
        QVERIFY_DRIVEN(driver);
        QCOMPARE(owner, w.form.get());
        if (!controlBox)
            QVERIFY(!(flags
                      & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                         | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    }

    void windowManagerClose_answersNoOrCancel_data()
    {
        QTest::addColumn<Command>("command");
        QTest::newRow("deleteQuestion_no") << Command::Delete;
        QTest::newRow("registerQuestion_no") << Command::UserDataQuestion;
        QTest::newRow("registerDialog_cancel") << Command::Register;
        QTest::newRow("newFileDialog_cancel") << Command::NewFile;
    }
    void windowManagerClose_answersNoOrCancel()
    {
        QFETCH(Command, command);
        const QByteArray entries =
            command == Command::UserDataQuestion ? QByteArray() : "(^_^)\r\n"_ba;
        MainWindowFixture w({{u"user.dat"_s, entries}});
        if (command == Command::Delete) {
            w.showUserData();
            w.select(0);
        }
        const QStringList captions = w.captions();
        ModalDriver driver;
        driver.closeUnexpected();
        driver.expect([&](QWidget *dialog) {
            if (command == Command::Register)
                dialog->findChild<QLineEdit *>(u"Text1"_s)->setText(u"(;_;)"_s);
            if (command == Command::NewFile)
                dialog->findChild<QLineEdit *>(u"Text1"_s)->setText(u"new.dat"_s);
            closeFromWindowManager(dialog);
        });
        run(w, command);
        QVERIFY_DRIVEN(driver);
        // Nothing deleted, nothing registered, no register dialog after the question, no
        // other file.
        QCOMPARE(w.userDataBytes(), entries);
        QCOMPARE(w.captions(), captions);
    }

    // A window of fixed size never stays maximised or full screen, whoever asks.
    void fixedWindow_turnsBackFromMaximisedAndFullScreen_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<Qt::WindowState>("state");
        QTest::newRow("mainWindow maximised") << false << Qt::WindowMaximized;
        QTest::newRow("mainWindow fullScreen") << false << Qt::WindowFullScreen;
        QTest::newRow("registerDialog maximised") << true << Qt::WindowMaximized;
    }
    void fixedWindow_turnsBackFromMaximisedAndFullScreen()
    {
        QFETCH(bool, dialog);
        QFETCH(Qt::WindowState, state);
        MainWindowFixture w;
        RegisterDialog registerDialog([](const QString &) { return Result::ok(); }, w.form.get());
        QWidget *window = w.form.get();
        if (dialog) {
            registerDialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&registerDialog));
            window = &registerDialog;
        }
        const QSize size = window->size();
        window->windowHandle()->setWindowStates(state);
        QTRY_COMPARE(window->windowHandle()->windowStates()
                         & (Qt::WindowMaximized | Qt::WindowFullScreen),
                     Qt::WindowStates());
        QCOMPARE(window->size(), size);
    }

    void minimisedDialog_comesBackWhenTheWindowIsActivated()
    {
        MainWindowFixture w;
        bool restored = false;
        ModalDriver driver;
        driver.expectDialog(u"Form2"_s, [&](QWidget *dialog) {
            dialog->showMinimized();
            QTRY_VERIFY(dialog->isMinimized());
            w.form->activateWindow();
            restored =
                QTest::qWaitFor([&] { return !dialog->isMinimized() && dialog->isVisible(); });
            qobject_cast<QDialog *>(dialog)->reject();
        });
        w.registerEntry();
        QVERIFY_DRIVEN(driver);
        QVERIFY(restored);
    }

private:
    static void run(MainWindowFixture &w, Command command)
    {
        switch (command) {
        case Command::Delete:
            w.deleteEntry();
            break;
        case Command::UserDataQuestion:
            w.showUserData();
            break;
        case Command::Register:
            w.registerEntry();
            break;
        case Command::NewFile:
            w.action(u"mnuNewDic"_s)->trigger();
            break;
        case Command::About:
            w.action(u"ShowAbout"_s)->trigger();
            break;
        case Command::Message:
            // The help text is missing: a box with OK alone.
            w.action(u"ShowHelp"_s)->trigger();
            break;
        }
    }
};

QTEST_MAIN(tst_DialogsAndWindowManager)
#include "tst_DialogsAndWindowManager.moc"
