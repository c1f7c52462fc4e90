/*
 * Drives the main window's commands that choose or name a user data file, and checks what each one
 * does to the captions, the entry list, the menu states, the messages shown and the files on disk.
 * A test builds a Window with its starting files, queues answers in a ModalDriver, triggers a
 * command and then compares what the answers recorded. The answers must be queued before the
 * trigger, since they run while the dialogs are open inside that call. Tests of refusals and
 * cancelling compare state() from before and after the command. A function ending in _data
 * supplies the rows for the test it is named after.
 */
#include "Catalogue.h"
#include "MainWindowFixture.h"
#include "WindowFont.h"

#include "RefusedNames.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Switching the user data file with the file-open dialog and the new-file dialog, on the
// real main window in a program folder of its own.
class tst_UserDataFiles : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this static function before it constructs the application object, so both
    // settings are in force before the first window or dialog exists.
    static void initMain()
    {
        // Qt's own file dialog, which a test can drive, and no writes to the user's
        // configuration when a dialog remembers where it was.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        QStandardPaths::setTestModeEnabled(true);
    }

private:
    using Answer = ModalDriver::Answer;

    // Hidden files are included so that a stray dot file left by a command shows up too, and
    // sorting by name lets the result be compared with a literal list.
    static QStringList filesIn(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // The fixture's own folder plays the program folder. The second folder has a separate
    // temporary path, so a file placed there can share a name with one in the program folder
    // without touching it.
    struct Window : MainWindowFixture {
        QTemporaryDir other; // a folder that is not the program's

        using MainWindowFixture::MainWindowFixture;
        // Everything a switch of file may touch, in one comparable value.
        QStringList state() const
        {
            // The prefixes make a failed comparison readable: QCOMPARE reports the first string
            // that differs, so "mnuDel=0" against "mnuDel=1" names the culprit. Entries are joined
            // into one string to keep the list the same length however many there are.
            return QStringList{u"name="_s + form->userData().name(),
                               u"path="_s + form->userData().path()}
            + captions()
                + QStringList{u"entries="_s + entries().join(u'|'),
                              u"mnuDel="_s + QString::number(canDelete()),
                              u"mnuEditData="_s + QString::number(canEdit())};
        }
    };

    // The order must match that of captions(): the bare name, the registering command, the editing
    // command. The name goes in unescaped, so a name with "&" can be compared only after
    // withoutAccessKeys() has undone the doubling in the real captions.
    static QStringList captionsFor(const QString &name)
    {
        return {name, name + u"への新規登録"_s, name + u"を直接編集する"_s};
    }

    // Filled in by the answer that fileDialog() returns. The starting values mean that no dialog
    // was seen: opened stays false and filterIndex stays at -1, which is no valid position in the
    // filter box.
    struct FileDialogSeen {
        bool opened = false;
        QStringList filters; // as the user reads them
        int filterIndex = -1;
        QString fileName;
        QString directory;
    };

    // Notes how the file-open dialog opened, lets meddle play with it, then chooses the
    // file at path, or cancels when path is empty.
    static Answer fileDialog(FileDialogSeen &seen, const QString &path,
                             const std::function<void(QFileDialog *)> &meddle = {})
    {
        // The answer runs after this function has returned, so path and meddle are captured by
        // copy. Only seen is held by reference, and the caller must keep it alive until the dialog
        // has closed.
        return [&seen, path, meddle](QWidget *widget) {
            // Some other window is closed rather than left open, because the command that opened
            // it is waiting for it to end. seen.opened then stays false.
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (!dialog) {
                widget->close();
                return;
            }
            seen.opened = true;
            // These object names belong to the widgets inside Qt's own file dialog. A native
            // dialog has no such children, so the lookups here depend on the attribute set in
            // initMain().
            auto *types = dialog->findChild<QComboBox *>(u"fileTypeCombo"_s);
            for (int i = 0; i < types->count(); ++i)
                seen.filters << types->itemText(i);
            seen.filterIndex = types->currentIndex();
            seen.fileName = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->text();
            seen.directory = dialog->directory().absolutePath();
            // Runs after everything has been recorded, so what meddle changes never appears in
            // seen, and before the choice, so its changes are still in place when the dialog is
            // accepted or rejected.
            if (meddle)
                meddle(dialog);
            if (path.isEmpty()) {
                dialog->reject();
            } else {
                // The whole path in the name box: selectFile() leaves the box alone while
                // it has the focus and relies on the folder's listing, which a busy machine
                // may not have read yet, and accept() then has nothing to take.
                dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(path);
                static_cast<QDialog *>(dialog)->accept(); // QFileDialog's own accept() is protected
            }
        };
    }

    // Types into a dialog's text box and presses its OK; the press is queued because it
    // may open a window of its own, which the driver must be free to answer.
    static Answer typeAndPress(const QString &dialogName, const QString &text)
    {
        // Form2 and Form3 both have a Text1 and a Command1, so finding the widgets does not prove
        // that the right dialog came up. The object name is checked as well, and a mismatch is
        // logged and the window closed, which lets the waiting command return.
        return [dialogName, text](QWidget *widget) {
            auto *edit = widget->findChild<QLineEdit *>(u"Text1"_s);
            auto *ok = widget->findChild<QPushButton *>(u"Command1"_s);
            if (widget->objectName() != dialogName || !edit || !ok) {
                qWarning("expected %s, got %s", qPrintable(dialogName),
                         qPrintable(widget->objectName()));
                widget->close();
                return;
            }
            edit->setText(text);
            QMetaObject::invokeMethod(ok, &QPushButton::click, Qt::QueuedConnection);
        };
    }
    // Form3 is the dialog that asks for a new file's name. It can be followed by a message or by
    // Form2, and each of those needs an answer of its own queued after this one.
    static Answer nameFile(const QString &name) { return typeAndPress(u"Form3"_s, name); }
    static Answer registerEntry(const QString &text) { return typeAndPress(u"Form2"_s, text); }

    // Cancels through the dialog's own button where there is one. Unlike the OK in typeAndPress()
    // the click is direct, since in these tests no further window follows a cancel. Closing is the
    // fallback for a window without that button, so the command still returns.
    static void cancelNewFileDialog(QWidget *widget)
    {
        if (auto *cancel = widget->findChild<QPushButton *>(u"Command2"_s))
            cancel->click();
        else
            widget->close();
    }

    // Shared by the tests of both dialogs, so a refused character has to be reported in the same
    // words whichever way the name came in. For a tab, named ends in "(U+0009)" and stands at the
    // start of the second line.
    static QString refusedCharacterText(const QString &named)
    {
        return u"ファイル名に使えない文字が含まれています。\n"_s + named
            + u" はファイル名に使えません。"_s;
    }

    // Looks only at the rows directly under the view's root, which is the folder being shown.
    // While the folder has not been read yet this returns false, so a caller must wait for a name
    // it expects before it can conclude anything from another name's absence.
    static bool listed(QFileDialog *dialog, const QString &name)
    {
        auto *view = dialog->findChild<QListView *>(u"listView"_s);
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            if (view->model()->index(row, 0, root).data().toString() == name)
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        // The program's window font, in which the dialogs have their laid-out sizes.
        WindowFont::applyToApplication();
    }

    // --- Choosing a file ---------------------------------------------------------------

    void fileDialog_opensInProgramFolderWithFirstFilterEachTime()
    {
        Window w;
        // Outside the program folder on purpose: choosing it is refused with a message, and the
        // second opening then shows that the dialog did not stay in the other folder.
        writeBytes(w.other.filePath(u"x.dat"_s), "x\r\n");
        FileDialogSeen seen[3];
        ModalDriver driver;
        driver.closeUnexpected();
        // The first opening chooses elsewhere; the second leaves another filter and a
        // typed name behind when it is cancelled.
        driver.expect(fileDialog(seen[0], w.other.filePath(u"x.dat"_s)));
        driver.expectMessage(QMessageBox::Ok);
        w.form->chooseFileTriggered();
        driver.expect(fileDialog(seen[1], {}, [](QFileDialog *dialog) {
            // End moves the filter box to its last entry, so the third opening would show filter 4
            // if the dialog kept the user's selection.
            QTest::keyClick(dialog->findChild<QComboBox *>(u"fileTypeCombo"_s), Qt::Key_End);
            dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(u"typed.dat"_s);
        }));
        w.form->chooseFileTriggered();
        driver.expect(fileDialog(seen[2], {}));
        w.form->chooseFileTriggered();
        QVERIFY_DRIVEN(driver);

        // In the order of the filter box, joined the same way as the recorded filters below. The
        // comparison is exact, down to the case of each letter.
        const QString filters =
            u"Data Files(*.dat)|Dic Files(*.dic)|Text FIles(*.txt)|All Files(*.*)"_s;
        const QString folder = QDir(w.folder).absolutePath();
        QStringList shown, expected;
        for (int i = 0; i < 3; ++i) {
            const QString opening = u"opening "_s + QString::number(i + 1) + u": "_s;
            // Five labelled strings for each opening, so a single comparison covers all three and
            // a failure tells both the opening and the property. The box counts from 0 and the
            // label from 1: index 0 is written as "filter 1".
            shown << opening + (seen[i].opened ? u"open"_s : u"not seen"_s)
                  << opening + seen[i].filters.join(u'|')
                  << opening + u"filter "_s + QString::number(seen[i].filterIndex + 1)
                  << opening + u"name \""_s + seen[i].fileName + u'"'
                  << opening + u"in "_s + seen[i].directory;
            expected << opening + u"open"_s << opening + filters << opening + u"filter 1"_s
                     << opening + u"name \"\""_s << opening + u"in "_s + folder;
        }
        QCOMPARE(shown, expected);
    }

    void allFilesFilter_listsNamesWithoutDot()
    {
        // One name matches the first filter and the other has no dot at all, which a literal
        // reading of the pattern *.* would leave out.
        Window w({{u"a.dat"_s, "a\r\n"}, {u"nodot"_s, "n\r\n"}});
        bool datOnlyFirst = false;
        bool everyFileAfter = false;
        FileDialogSeen seen;
        ModalDriver driver;
        driver.closeUnexpected();
        driver.expect(fileDialog(seen, {}, [&](QFileDialog *dialog) {
            // The order matters: a.dat is awaited first, so the listing is known to have arrived
            // when nodot is looked for. Without the wait an unread folder would pass as one where
            // the filter hides the file.
            datOnlyFirst = QTest::qWaitFor([&] { return listed(dialog, u"a.dat"_s); })
                && !listed(dialog, u"nodot"_s);
            QTest::keyClick(dialog->findChild<QComboBox *>(u"fileTypeCombo"_s), Qt::Key_End);
            // Here nodot is the name to wait for, since a.dat was already listed under the first
            // filter and would prove nothing about the change.
            everyFileAfter = QTest::qWaitFor([&] { return listed(dialog, u"nodot"_s); })
                && listed(dialog, u"a.dat"_s);
        }));
        w.form->chooseFileTriggered();
        QVERIFY_DRIVEN(driver);
        QVERIFY(seen.opened);
        QVERIFY(datOnlyFirst);
        QVERIFY(everyFileAfter);
    }

    // A file of another folder is refused, whatever the program folder holds under its name:
    // the program would use that file, or none, instead of the one chosen.
    // In the user's XDG folders the data folder stands for the program folder, and the
    // message says so.
    void chooseInOtherFolder_refusedAndCurrentFileKept_data()
    {
        QTest::addColumn<bool>("userDataShown");
        QTest::addColumn<QByteArray>("inProgramFolder"); // NoFile: none of that name there
        QTest::addColumn<Window::Layout>("layout");
        QTest::addColumn<QString>("message");
        const QString programFolder = u"プログラムのフォルダーにあるファイルを選んでください。"_s;
        QTest::newRow("built-in genre shown, none here")
            << false << NoFile << Window::Layout::ProgramFolder << programFolder;
        QTest::newRow("user data shown, none here")
            << true << NoFile << Window::Layout::ProgramFolder << programFolder;
        QTest::newRow("user data shown, another of that name here")
            << true << QByteArray("here\r\n") << Window::Layout::ProgramFolder << programFolder;
        QTest::newRow("user folders: another of that name in the data folder")
            << true << QByteArray("here\r\n") << Window::Layout::UserFolders
            << u"ユーザーデータのフォルダーにあるファイルを選んでください。"_s;
    }
    void chooseInOtherFolder_refusedAndCurrentFileKept()
    {
        QFETCH(bool, userDataShown);
        QFETCH(QByteArray, inProgramFolder);
        QFETCH(Window::Layout, layout);
        QFETCH(QString, message);
        const QString name = u"mine.dat"_s;
        Window w({{u"user.dat"_s, "(^_^)\r\n"}}, Window::Start::Shown, layout);
        QCOMPARE(w.form->userData().path(), w.userDataPath());
        // Written only where the row asks for it. NoFile is the marker for a missing file, not
        // content to be written.
        if (inProgramFolder != NoFile)
            writeBytes(w.path(name), inProgramFolder);
        const QByteArray elsewhere = "elsewhere\r\n";
        writeBytes(w.other.filePath(name), elsewhere);
        // The two branches cover both lists the window can be showing: the user data, which a
        // wrongly accepted file would replace, and a built-in genre, where only the captions and
        // the name would give the switch away.
        if (userDataShown)
            w.showUserData();
        else
            w.button(1)->click();
        // Taken after the files are in place and the list is chosen, so any difference later comes
        // from the command alone.
        const QStringList before = w.state();

        FileDialogSeen seen;
        ModalDriver driver;
        driver.closeUnexpected();
        driver.expect(fileDialog(seen, w.other.filePath(name)));
        driver.expectMessage(QMessageBox::Ok);
        w.form->chooseFileTriggered();
        QVERIFY_DRIVEN(driver);

        // It opened where the program takes files from.
        QCOMPARE(seen.directory, w.folder);
        QCOMPARE(driver.messages, QStringList{message});
        QCOMPARE(driver.titles, QStringList{u"かおぴた"_s});
        // The other folder gets a warning icon, whereas a refused name in
        // chooseRefusedName_isRefused() comes with no icon.
        QCOMPARE(driver.icons, QList{QMessageBox::Warning});
        QCOMPARE(driver.buttons, QList<QMessageBox::StandardButtons>{QMessageBox::Ok});
        QCOMPARE(w.state(), before);
        // Reading a missing file gives NoFile, so this one comparison checks both that no file was
        // copied into the folder and that a file already there kept its content.
        QCOMPARE(readBytes(w.path(name)), inProgramFolder);
        QCOMPARE(readBytes(w.other.filePath(name)), elsewhere);
    }

    // The folder is judged by the file itself, not by the path it was reached by.
    void chooseThroughLinkToProgramFolder_taken()
    {
        Window w({{u"user.dat"_s, "(^_^)\r\n"}, {u"mine.dat"_s, "(^o^)\r\n"}});
        // The link sits in the other folder, so the chosen path begins with that folder although
        // the file it reaches is in the program folder.
        const QString link = w.other.filePath(u"to-program"_s);
        QVERIFY(QFile::link(w.folder, link));
        w.showUserData();

        FileDialogSeen seen;
        ModalDriver driver;
        driver.closeUnexpected();
        driver.expect(fileDialog(seen, link + u"/mine.dat"_s));
        w.form->chooseFileTriggered();
        QVERIFY_DRIVEN(driver);

        // The path kept is the one in the program folder, with no trace of the link. The entry
        // list has changed as well, because the user data was on show during the switch.
        QCOMPARE(w.form->userData().path(), w.path(u"mine.dat"_s));
        QCOMPARE(w.entries(), QStringList{u"(^o^)"_s});
    }

    void chooseRefusedName_isRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // The tab is the character with code point 9, hence U+0009 in the expected message.
        QTest::newRow("a control character")
            << u"x\ty.dat"_s << refusedCharacterText(u"制御文字など見えない文字 (U+0009)"_s);
        const QString ownFile =
            u"このファイルはかおぴた自身が使うため、ユーザーデータにはできません。"_s;
        QTest::newRow("the settings file") << u"kaopita.ini"_s << ownFile;
        QTest::newRow("the executable") << u"kaopita"_s << ownFile;
        QTest::newRow("the clipboard keeper") << u"kaopita-clipboard"_s << ownFile;
    }
    void chooseRefusedName_isRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        Window w({{u"user.dat"_s, "(^_^)\r\n"}});
        w.showUserDataDecliningToRegister();
        const QStringList before = w.state();
        // Qt's dialog accepts only a file that exists and otherwise raises a message of its own,
        // so the file must be on disk for the choice to reach the program's refusal.
        writeBytes(w.path(name), "x\r\n");

        FileDialogSeen seen;
        ModalDriver driver;
        driver.closeUnexpected();
        driver.expect(fileDialog(seen, w.path(name)));
        driver.expectMessage(QMessageBox::Ok);
        w.form->chooseFileTriggered();
        QVERIFY_DRIVEN(driver);

        QCOMPARE(driver.messages, QStringList{message});
        QCOMPARE(driver.titles, QStringList{u"かおぴた"_s});
        QCOMPARE(driver.icons, QList{QMessageBox::NoIcon});
        QCOMPARE(driver.buttons, QList<QMessageBox::StandardButtons>{QMessageBox::Ok});
        QCOMPARE(w.state(), before);
    }

    // A name on disk that is no valid UTF-8 reaches the program with U+FFFD for its bytes,
    // as the desktop's dialog hands it over: it names no file, and is refused with a word.
    // (Qt's own dialog finds no such file and says so itself, so it is bypassed here.)
    void chooseNameThatIsNoUtf8_refusedWithAMessage()
    {
        Window w({{u"user.dat"_s, "(^_^)\r\n"}});
        w.showUserDataDecliningToRegister();
        const QStringList before = w.state();
        // In UTF-8 the byte E9 opens a three-byte sequence, but a dot follows instead of a
        // continuation byte, so the name cannot be decoded. The dot also ends the hex escape,
        // which would otherwise swallow any hex digits after it.
        const QByteArray onDisk = QFile::encodeName(w.folder) + "/caf\xE9.dat";
        // The system call takes the bytes as they are, with no conversion from QString. O_EXCL
        // makes it fail on an existing name, so a valid descriptor proves that this very file was
        // created here.
        const int fd = ::open(onDisk.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        // Decoding loses the byte for good: U+FFFD encodes back to EF BF BD, not E9, so the string
        // leads to a different name from the one on disk.
        const QString handedOver = QFile::decodeName(onDisk);
        QVERIFY(handedOver.contains(QChar::ReplacementCharacter));

        ModalDriver driver;
        driver.closeUnexpected();
        driver.expect([&handedOver](QWidget *widget) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (!dialog) {
                widget->close();
                return;
            }
            dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(handedOver);
            // done() closes the dialog as accepted without the check for an existing file that
            // accept() makes. The program then receives the name from the box as it stands.
            static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        });
        driver.expectMessage(QMessageBox::Ok);
        w.form->chooseFileTriggered();
        QVERIFY_DRIVEN(driver);

        QCOMPARE(driver.messages,
                 QStringList{u"このファイルの名前は UTF-8 ではないため、かおぴたでは使えません。\n"
                             u"ファイルマネージャーなどで名前を付け直してから選んでください。"_s});
        QCOMPARE(w.state(), before);
    }

    // Names Linux allows, made in the new-file dialog or chosen in the file-open dialog.
    void acceptedName_madeAndChosen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("chosen"); // in the file-open dialog; else named in the new-file
                                          // dialog
        for (const AcceptedName &accepted : acceptedNames()) {
            // Each accepted name gives two rows, so both dialogs are held to the same set of
            // names.
            QTest::addRow("%s, named", accepted.row) << accepted.name << false;
            QTest::addRow("%s, chosen", accepted.row) << accepted.name << true;
        }
    }
    void acceptedName_madeAndChosen()
    {
        QFETCH(QString, name);
        QFETCH(bool, chosen);
        // The file exists in both cases. Naming it in the new-file dialog therefore takes up a
        // file with an entry, and no question about registering a first one is expected.
        Window w({{u"user.dat"_s, "(^_^)\r\n"}, {name, "(^o^)\r\n"}});
        w.showUserData();

        FileDialogSeen seen;
        ModalDriver driver;
        driver.closeUnexpected();
        if (chosen) {
            driver.expect(fileDialog(seen, w.path(name)));
            w.form->chooseFileTriggered();
        } else {
            driver.expect(nameFile(name));
            w.form->newFileTriggered();
        }
        QVERIFY_DRIVEN(driver);
        // A refusal would have shown up as a message, so an empty list means the name passed
        // without comment.
        QVERIFY(driver.messages.isEmpty());
        QCOMPARE(w.form->userData().name(), name);
        QCOMPARE(w.form->userData().path(), w.path(name));
        QCOMPARE(w.entries(), QStringList{u"(^o^)"_s});
    }

    // --- Both commands -----------------------------------------------------------------

    void cancel_changesNothing_data()
    {
        QTest::addColumn<bool>("fileOpen");
        QTest::newRow("file-open dialog") << true;
        QTest::newRow("new-file dialog with a name typed") << false;
    }
    void cancel_changesNothing()
    {
        QFETCH(bool, fileOpen);
        Window w({{u"user.dat"_s, "(^_^)\r\n"}, {u"x.dat"_s, "x\r\n"}});
        w.showUserDataDecliningToRegister();
        const QStringList before = w.state();
        // A reload would now show the second entry.
        writeBytes(w.path(u"user.dat"_s), "(^_^)\r\n(;_;)\r\n");

        FileDialogSeen seen;
        bool named = false;
        ModalDriver driver;
        driver.closeUnexpected();
        if (fileOpen) {
            // A file is selected and the dialog then cancelled, since the empty path makes
            // fileDialog() reject it. If the selection counted anyway, the state would show x.dat.
            driver.expect(fileDialog(seen, {}, [&](QFileDialog *dialog) {
                dialog->selectFile(w.path(u"x.dat"_s));
            }));
            w.form->chooseFileTriggered();
            QVERIFY(seen.opened);
        } else {
            driver.expect([&](QWidget *widget) {
                auto *edit = widget->findChild<QLineEdit *>(u"Text1"_s);
                // Records that the right dialog came up with its text box. Without this, a window
                // that never asked for a name would also leave the state unchanged and the test
                // would pass for nothing.
                named = widget->objectName() == u"Form3"_s && edit;
                if (edit)
                    edit->setText(u"x.dat"_s);
                cancelNewFileDialog(widget);
            });
            w.form->newFileTriggered();
            QVERIFY(named);
        }
        QVERIFY_DRIVEN(driver);
        QCOMPARE(w.state(), before);
    }

    // --- Naming a new file -------------------------------------------------------------

    void newFileDialog_opensFixedEmptyAndOwnedByTheWindowEachTime()
    {
        Window w;
        // The starting values are ones the checks below refuse, such as "(not seen)" where an
        // empty text is expected, so an opening that never happened cannot pass.
        struct Opening {
            QString title;
            QSize size;
            bool fixedSize = false;
            bool noControlBox = false;
            QWidget *owner = nullptr;
            QString focus;
            QString text = u"(not seen)"_s;
        } openings[2];
        ModalDriver driver;
        driver.closeUnexpected();
        for (Opening &seen : openings) {
            driver.expect([&seen](QWidget *widget) {
                seen.title = widget->windowTitle();
                seen.size = widget->size();
                // A window whose smallest and largest sizes are equal cannot be resized by the
                // user.
                seen.fixedSize = widget->minimumSize() == widget->maximumSize();
                // True only when none of the four hints is set, so a single one of these buttons
                // or the system menu is enough to fail.
                seen.noControlBox =
                    !(widget->windowFlags()
                      & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                         | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
                seen.owner = widget->parentWidget();
                // focusWidget() gives the child that has the focus or would get it once the window
                // is active, so the result does not depend on the desktop activating the window
                // during the test.
                seen.focus =
                    widget->focusWidget() ? widget->focusWidget()->objectName() : QString();
                auto *edit = widget->findChild<QLineEdit *>(u"Text1"_s);
                seen.text = edit ? edit->text() : u"(no Text1)"_s;
                // Left behind for the next opening, which must not show it.
                if (edit)
                    edit->setText(u"left.dat"_s);
                cancelNewFileDialog(widget);
            });
            w.form->newFileTriggered();
        }
        QVERIFY_DRIVEN(driver);
        for (const Opening &seen : openings) {
            QCOMPARE(seen.title, u"かおぴた - 新しいユーザー辞書ファイルの作成"_s);
            // The exact size holds with the font that initTestCase() applies; another font may lay
            // the dialog out differently.
            QCOMPARE(seen.size, QSize(229, 106));
            QVERIFY(seen.fixedSize);
            QVERIFY(seen.noControlBox);
            QCOMPARE(seen.owner, w.form.get());
            QCOMPARE(seen.focus, u"Text1"_s);
            QCOMPARE(seen.text, QString());
        }
    }

    void newFileOk_refusesName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // What each refusal names, as the user reads it.
        const QHash<char32_t, QString> named = {
            {U'/', u"「/」(U+002F)"_s},
            {0x00, u"制御文字など見えない文字 (U+0000)"_s},
            {0x09, u"制御文字など見えない文字 (U+0009)"_s},
            {0x0A, u"制御文字など見えない文字 (U+000A)"_s},
            {0x0D, u"制御文字など見えない文字 (U+000D)"_s},
            {0x7F, u"制御文字など見えない文字 (U+007F)"_s},
            {0x85, u"制御文字など見えない文字 (U+0085)"_s},
            {0xD83D, u"制御文字など見えない文字 (U+D83D)"_s},
        };
        for (const RefusedName &refused : refusedNames()) {
            // This general text stays for a refusal that matches no branch below. The kind of
            // refusal is tested before the named character, so it wins when both are present. The
            // length limit counts bytes, not characters: kana take three bytes each in UTF-8, so
            // 85 of them make 255 and fit, while 86 make 258 and do not.
            QString message = u"このファイル名は使えません。"_s;
            if (refused.refusal == NameRefusal::Empty)
                message = u"作成したいファイル名を入力してください。"_s;
            else if (refused.refusal == NameRefusal::ProgramFile)
                message = u"このファイルはかおぴた自身が使うため、ユーザーデータにはできません。"_s;
            else if (refused.refusal == NameRefusal::TooLong)
                message = u"ファイル名が長すぎます。ファイル名は UTF-8 で 255 バイトまでです。"_s;
            else if (refused.named)
                message = refusedCharacterText(named.value(*refused.named, u"(no text for it)"_s));
            // A refused character that has no entry in the table above gets "(no text for it)" in
            // its expected message, so its row fails instead of passing unnoticed.
            QTest::newRow(refused.row) << refused.name << message;
        }
    }
    void newFileOk_refusesName()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        Window w({{u"user.dat"_s, "(^_^)\r\n"}});
        w.showUserDataDecliningToRegister();
        const QStringList before = w.state();

        bool stillOpen = false;
        QString textAfter = u"(not seen)"_s;
        ModalDriver driver;
        driver.closeUnexpected();
        // Three answers in the order the windows appear: the name and OK, the refusal message, and
        // then the new-file dialog once more, which must still be there when the message has gone.
        driver.expect(nameFile(name));
        driver.expectMessage(QMessageBox::Ok);
        driver.expect([&](QWidget *widget) {
            stillOpen = widget->objectName() == u"Form3"_s && widget->isVisible();
            if (auto *edit = widget->findChild<QLineEdit *>(u"Text1"_s))
                textAfter = edit->text();
            cancelNewFileDialog(widget);
        });
        w.form->newFileTriggered();
        QVERIFY_DRIVEN(driver);

        QCOMPARE(driver.messages, QStringList{message});
        QCOMPARE(driver.titles, QStringList{u"かおぴた"_s});
        QCOMPARE(driver.icons, QList{QMessageBox::NoIcon});
        QCOMPARE(driver.buttons, QList<QMessageBox::StandardButtons>{QMessageBox::Ok});
        QVERIFY(stillOpen);
        // The refused name stays in the box unchanged, so the user can correct it instead of
        // typing it again.
        QCOMPARE(textAfter, name);
        QCOMPARE(w.state(), before);
        // The state covers only the window. This line adds that no file was created in the folder
        // under the refused name or any other.
        QCOMPARE(filesIn(w.folder), QStringList{u"user.dat"_s});
    }

    void newFileKeys_pressNothing_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Enter") << Qt::Key_Return;
        QTest::newRow("keypad Enter") << Qt::Key_Enter;
        QTest::newRow("Esc") << Qt::Key_Escape;
    }
    void newFileKeys_pressNothing()
    {
        QFETCH(Qt::Key, key);
        Window w;
        const QStringList before = w.state();
        bool stillOpen = false;
        ModalDriver driver;
        driver.closeUnexpected();
        driver.expect([&](QWidget *widget) {
            auto *edit = widget->findChild<QLineEdit *>(u"Text1"_s);
            if (!edit) {
                widget->close();
                return;
            }
            // A usable name is typed first, so a key that pressed OK would really switch the file
            // and show in the state, not just be refused.
            edit->setText(u"x.dat"_s);
            QTest::keyClick(edit, key);
            // Read straight after the key press, because the cancel below hides the dialog in any
            // case. If the key has already closed it, there is nothing left to cancel.
            stillOpen = widget->isVisible();
            if (stillOpen)
                cancelNewFileDialog(widget);
        });
        w.form->newFileTriggered();
        QVERIFY_DRIVEN(driver);
        QVERIFY(stillOpen);
        QCOMPARE(w.state(), before);
    }

    void newName_isUsedAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("no extension") << u"mydic"_s;
        QTest::newRow("spaces kept") << u" my dic.dat "_s;
    }
    void newName_isUsedAsTyped()
    {
        QFETCH(QString, name);
        Window w({{u"user.dat"_s, "(^_^)\r\n"}});
        // A built-in genre is on show, so switching the file must leave the list alone and ask
        // nothing, even though the new name has no file yet. Compare
        // newNameWhileUserDataShown_emptiesListAndAsks().
        w.button(1)->click();
        QVERIFY(w.action(u"mnuEditData"_s)->isEnabled());

        ModalDriver driver;
        driver.closeUnexpected();
        driver.expect(nameFile(name));
        w.form->newFileTriggered();
        QVERIFY_DRIVEN(driver);

        QCOMPARE(w.form->userData().name(), name);
        QCOMPARE(w.form->userData().path(), w.path(name));
        QCOMPARE(w.captions(), captionsFor(name));
        QCOMPARE(w.entries(), Catalogue::genreList(1));
        // Naming creates no file and leaves the menu states alone.
        QCOMPARE(filesIn(w.folder), QStringList{u"user.dat"_s});
        QVERIFY(w.action(u"mnuEditData"_s)->isEnabled());
        QVERIFY(!w.action(u"mnuDel"_s)->isEnabled());
    }

    void newNameWhileUserDataShown_emptiesListAndAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QByteArray>("newFile"); // NoFile: not created
        QTest::newRow("No leaves the list empty") << false << QStringList() << NoFile;
        // The new file starts with the UTF-8 byte order mark EF BB BF, followed by the entry and
        // CR LF. The registration alone accounts for the content, since naming a file creates
        // none.
        QTest::newRow("Yes and registering creates the file with that entry")
            << true << QStringList{u"(^o^)"_s} << QByteArray("\xEF\xBB\xBF(^o^)\r\n");
    }
    void newNameWhileUserDataShown_emptiesListAndAsks()
    {
        QFETCH(bool, yes);
        QFETCH(QStringList, entries);
        QFETCH(QByteArray, newFile);
        const QByteArray old = "(^_^)\r\n";
        Window w({{u"user.dat"_s, old}});
        w.showUserDataDecliningToRegister();

        ModalDriver driver;
        driver.closeUnexpected();
        driver.expect(nameFile(u"new.dat"_s));
        // The question comes only after the name has been accepted, and the registration dialog
        // only after Yes, so the answers are queued in that order. With No an expected Form2 would
        // never appear.
        driver.expectMessage(yes ? QMessageBox::Yes : QMessageBox::No);
        if (yes)
            driver.expect(registerEntry(u"(^o^)"_s));
        w.form->newFileTriggered();
        QVERIFY_DRIVEN(driver);

        QCOMPARE(driver.messages, QStringList{u"まだ登録されていません。\n新規に登録しますか。"_s});
        QCOMPARE(driver.titles, QStringList{u"新規作成"_s});
        QCOMPARE(w.captions(), captionsFor(u"new.dat"_s));
        QVERIFY(w.button(9)->isChecked());
        QCOMPARE(w.entries(), entries);
        QCOMPARE(readBytes(w.path(u"new.dat"_s)), newFile);
        // The file that was current before keeps its bytes: the new entry must go to the new name
        // alone.
        QCOMPARE(readBytes(w.path(u"user.dat"_s)), old);
    }

    void namingExistingFile_makesItCurrentUntouched()
    {
        // An empty first line and no line end at the close: any rewrite would show.
        const QByteArray content = "\r\nfirst\r\nlast";
        Window w({{u"old.dat"_s, content}});
        // With a genre on show the switch only changes the name and the captions. The file's
        // entries appear later, when button 9 brings up the user data.
        w.button(1)->click();

        ModalDriver driver;
        driver.closeUnexpected();
        driver.expect(nameFile(u"old.dat"_s));
        w.form->newFileTriggered();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(w.captions(), captionsFor(u"old.dat"_s));
        QCOMPARE(w.entries(), Catalogue::genreList(1));
        QCOMPARE(readBytes(w.path(u"old.dat"_s)), content);

        w.button(9)->click();
        QVERIFY_DRIVEN(driver);
        // The empty first line gives no entry, and the last line counts although no line end
        // follows it. The check after this one shows that reading the file did not tidy it up.
        QCOMPARE(w.entries(), (QStringList{u"first"_s, u"last"_s}));
        QCOMPARE(readBytes(w.path(u"old.dat"_s)), content);
    }

    void shutdown_keepsNamedFileOnlyOnceItExists_data()
    {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QByteArray>("line6");
        QTest::newRow("never got an entry") << false << QByteArray("None");
        QTest::newRow("got an entry") << true << QByteArray("new.dat");
    }
    void shutdown_keepsNamedFileOnlyOnceItExists()
    {
        QFETCH(bool, registered);
        QFETCH(QByteArray, line6);
        Window w({{u"user.dat"_s, "(^_^)\r\n"}});
        ModalDriver driver;
        driver.closeUnexpected();
        driver.expect(nameFile(u"new.dat"_s));
        w.form->newFileTriggered();
        // Registering an entry is what brings the file into being, and the settings keep the name
        // only in that case. Otherwise the sixth line says None, although the window was using
        // new.dat until it closed.
        if (registered) {
            driver.expect(registerEntry(u"(^o^)"_s));
            w.form->registerTriggered();
        }
        // The settings are read back after this, so the window must be closed first.
        w.form->close();
        QVERIFY_DRIVEN(driver);

        const QList<QByteArray> lines = readBytes(w.path(u"kaopita.ini"_s)).split('\n');
        // Splitting at LF leaves an empty part after the last line end, which makes seven parts
        // out of six lines.
        QCOMPARE(lines.size(), 7); // six lines, each ending in CR LF
        // Index 5 is the sixth line. Its CR is still attached because only the LF was taken out by
        // the split.
        QCOMPARE(lines.at(5), line6 + '\r');
    }

    // Menus and buttons take a single "&" for the mark of an access key; a file name's
    // "&" shows as itself on all three captions.
    void captions_showAmpersandAsItself_data()
    {
        QTest::addColumn<QString>("name");
        // The three places matter differently: an undoubled "&" inside a name would mark the next
        // letter, two in a row would be drawn as one, and one at the end would vanish.
        QTest::newRow("inside") << u"a&b.dat"_s;
        QTest::newRow("doubled") << u"&&.dat"_s;
        QTest::newRow("last") << u"tom&"_s;
    }
    void captions_showAmpersandAsItself()
    {
        QFETCH(QString, name);
        Window w;
        writeBytes(w.path(name), "(^^)\r\n");
        // Switches directly by name, without a dialog, since only the captions are of interest
        // here.
        w.form->switchUserData(name);
        QStringList shown;
        for (const QString &caption : w.captions())
            shown << withoutAccessKeys(caption);
        QCOMPARE(shown, captionsFor(name));
    }

private:
    // A caption as drawn: "&&" is one "&", a single "&" marks the next character and is not drawn.
    static QString withoutAccessKeys(const QString &caption)
    {
        QString shown;
        // The inner ++i steps over a mark, so the character after it is added whatever it is.
        // "a&&b&c" gives "a&bc": the first pair adds one "&", and the later single one only lets
        // the c through. A lone "&" at the end has nothing after it and ends the loop without
        // being added.
        for (qsizetype i = 0; i < caption.size(); ++i) {
            if (caption.at(i) == u'&' && ++i == caption.size())
                break;
            shown += caption.at(i);
        }
        return shown;
    }
};

// Creates the application object and runs the private slots as tests. The include after it is
// needed because the class with Q_OBJECT is defined in a .cpp file, so its generated code has to
// be compiled here, where the class is visible.
QTEST_MAIN(tst_UserDataFiles)
#include "tst_UserDataFiles.moc"
