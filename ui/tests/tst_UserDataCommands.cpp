/*
 * Runs the register, list, delete and direct-edit commands on a real main window and compares the
 * message boxes, the list and the exact bytes left on disk. A test seeds a program folder through
 * Window, queues its answers on a ModalDriver, and then runs the command. The answers must be
 * queued first, because the command blocks in its modal dialogs until the driver has dealt with
 * them, in the order queued. QVERIFY_DRIVEN follows the command, before the recorded messages are
 * examined. Text reaches the register dialog as key strokes, input method commits or a paste, so
 * the box's own input handling is part of what is tested.
 */
#include "Catalogue.h"
#include "MainWindowFixture.h"
#include "RegisterDialog.h"

#include "FileSizeLimit.h"
#include "NonRegularFiles.h"
#include "UnstorableEntries.h"
#include "UserDataFormats.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

const QString askToRegister = u"まだ登録されていません。\n新規に登録しますか。"_s;
// First line of the refusal. Where one character can be named as the cause, the tests append a
// second line to it.
const QString unstorable = u"この顔文字は保存できない文字を含んでいます。"_s;
// What a file the program creates starts with.
const QByteArray bom("\xEF\xBB\xBF");

QString fileTooLarge()
{
    // The system's own text for the error, so the comparison holds in whatever language the C
    // library reports it.
    return QString::fromLocal8Bit(std::strerror(EFBIG));
}

// How text gets into the register dialog's box.
enum class Input { Typed, Pasted };

// ASCII characters come as key strokes; anything else is committed by an input method, the
// way Japanese text reaches a text box.
void type(QLineEdit *box, const QString &text)
{
    // Collects a run of characters outside ASCII until the next ASCII character or the end of the
    // text. For (´ー`) the bracket is a key stroke, ´ー goes in as one commit, and the last two
    // characters are key strokes again.
    QString composed;
    auto commit = [&] {
        // Each ASCII character calls this first, so without the check plain text would send an
        // empty commit before every key stroke.
        if (composed.isEmpty())
            return;
        QInputMethodEvent event;
        event.setCommitString(composed);
        QApplication::sendEvent(box, &event);
        composed.clear();
    };
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            // The pending run has to go in before the key stroke, or the characters would reach
            // the box out of order.
            commit();
            QTest::keyClick(box, char(c.unicode()));
        } else {
            // Both halves of a surrogate pair are above 0x80, so they land in the same run and are
            // committed together.
            composed += c;
        }
    }
    // A text ending outside ASCII, such as (^_^)～, still has its last run waiting here.
    commit();
}

// Adds to what the box holds and does not clear it first. Entering an empty typed text therefore
// leaves an earlier, refused text in place.
void enter(QLineEdit *box, const QString &text, Input input)
{
    if (input == Input::Typed) {
        type(box, text);
        return;
    }
    // Pasting replaces the clipboard's content and hands the box the whole text in one step,
    // through the same shortcut a user presses.
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// Answers the register dialog: enters the text and clicks the button. The click is
// queued, so a message box it opens is answered by the driver's next answer. What the
// box held when the dialog came up goes to `seen`.
void expectRegisterDialog(ModalDriver &driver, const QString &text, const QString &button,
                          QStringList *seen = nullptr, Input input = Input::Typed)
{
    // The handler runs after this function has returned, so it captures copies. The list behind
    // `seen` is held by pointer and must outlive the driver's use of it.
    driver.expectDialog(u"Form2"_s, [=](QWidget *dialog) {
        auto *box = dialog->findChild<QLineEdit *>(u"Text1"_s);
        auto *target = dialog->findChild<QPushButton *>(button);
        // Read before anything is entered, so it shows what the opening of the dialog or an
        // earlier refusal left in the box.
        if (seen)
            *seen << box->text();
        enter(box, text, input);
        // The button is the timer's context object: if it is destroyed before the event loop gets
        // to the click, the click is dropped.
        QTimer::singleShot(0, target, [target] { QTest::mouseClick(target, Qt::LeftButton); });
    });
}

} // namespace

// The user's own emoticons through the main window's real widgets and handlers, each case
// in a program folder of its own.
class tst_UserDataCommands : public QObject
{
    Q_OBJECT

private:
    // The program folder holds user.dat with these bytes at start-up, or no file.
    struct Window : MainWindowFixture {
        // NoFile is told apart by content, so it must differ from any bytes a test wants in the
        // file, the empty array included: a file of 0 bytes and a missing file are separate cases.
        explicit Window(const QByteArray &bytes = NoFile)
            : MainWindowFixture(bytes == NoFile ? Files{} : Files{{u"user.dat"_s, bytes}})
        {
        }
        QString path() const { return userDataPath(); }
        void write(const QByteArray &bytes) const { writeUserData(bytes); }
        QByteArray bytes() const { return userDataBytes(); }
    };

    // Compares the i-th box the driver recorded, counted from 0 over the driver's whole life. A
    // failed check returns from this helper only; the test is marked as failed, but the caller
    // goes on with its next line.
    static void compareBox(const ModalDriver &driver, int i, const QString &text,
                           const QString &title, QMessageBox::StandardButtons buttons,
                           QMessageBox::Icon icon)
    {
        // Guards the at(i) calls below, which must not be given an index past the end when the box
        // never came up.
        QVERIFY(driver.messages.size() > i);
        QCOMPARE(driver.messages.at(i), text);
        QCOMPARE(driver.titles.at(i), title);
        QCOMPARE(driver.buttons.at(i), buttons);
        // The expected default follows from the buttons: a Yes/No question defaults to Yes, a
        // plain notice to Ok.
        QCOMPARE(driver.defaults.at(i),
                 buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
        QCOMPARE(driver.icons.at(i), icon);
        QCOMPARE(driver.formats.at(i), Qt::PlainText);
    }

private slots:
    // An entry or a file name that looks like markup is shown as written, not formatted.
    void messages_showMarkupAsWritten_data()
    {
        QTest::addColumn<QString>("name"); // the user data file's
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString entry = u"<font face=symbol color=ffa0ff size=5>ｩ</font>はあと"_s;
        // The byte order mark is put in front of the entry and the line end after it, so the file
        // holds one UTF-8 line made up of the markup text.
        QTest::newRow("delete question naming the entry")
            << u"user.dat"_s << entry.toUtf8().prepend("\xEF\xBB\xBF") + "\r\n"
            << u"ユーザーデータより、"_s + entry + u"を削除します。\nよろしいですか。"_s;
        QTest::newRow("load failure naming the file")
            << u"<b>x.dat"_s << QByteArray(1025, 'a')
            << u"ユーザーデータを読み込めませんでした。\n%1: 1行は1,024文字までです（1行目）。"_s;
    }
    void messages_showMarkupAsWritten()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        Window w;
        // Window declares a path() without arguments that hides the fixture's path(name), hence
        // the qualified call.
        const QString path = w.MainWindowFixture::path(name);
        writeBytes(path, bytes);
        // The settings name the user data file, so they and the file itself must be in place
        // before start().
        writeBytes(w.MainWindowFixture::path(u"kaopita.ini"_s),
                   "[Top],[Left]\r\n0,0\r\n[Display]\r\nRegular\r\n[UserDataFile]\r\n"
                       + name.toLatin1() + "\r\n");
        w.start();
        ModalDriver driver;
        driver.closeUnexpected();
        driver.expectMessage(QMessageBox::No);
        w.button(9)->click();
        // Only the user.dat row loads an entry, and its box comes from the deletion. In the other
        // row the click on the genre button has already brought up the load failure.
        if (name == u"user.dat") {
            w.select(0);
            w.deleteEntry();
        }
        QVERIFY_DRIVEN(driver);
        // arg() is called only where there is a marker to fill; on a text without one it would
        // print a warning and change nothing.
        QCOMPARE(driver.messages, QStringList{text.contains(u"%1"_s) ? text.arg(path) : text});
        QCOMPARE(driver.formats, QList<Qt::TextFormat>{Qt::PlainText});
    }

    // QTest calls the _data function first and then runs the test of the same name once for each
    // row, with a new Window each time.
    void load_fileWithoutEntries_asks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("missing file") << NoFile;
        QTest::newRow("0 bytes") << QByteArray();
        QTest::newRow("empty lines only") << QByteArray("\r\n\r\n\r\n");
        QTest::newRow("empty lines with bare line feeds") << QByteArray("\n\r\n\n");
    }
    void load_fileWithoutEntries_asks()
    {
        QFETCH(QByteArray, bytes);
        // Starts with one entry, so that the list is filled and deletion enabled before the file
        // is swapped for one without entries. The reload must then empty the list.
        Window w("seed\r\n");
        w.showUserData();
        QVERIFY(w.canDelete());
        w.write(bytes);

        ModalDriver driver;
        driver.closeUnexpected();
        driver.expectMessage(QMessageBox::No);
        w.showUserData();
        QVERIFY_DRIVEN(driver);
        compareBox(driver, 0, askToRegister, u"新規作成"_s, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::NoIcon);
        QCOMPARE(driver.messages.size(), 1);
        QCOMPARE(w.entries(), QStringList());
        QVERIFY(w.focusInSink());
        // The question leaves the delete command as the earlier load set it.
        QVERIFY(w.canDelete());
        // Declining creates no file and leaves the existing bytes alone, even when they are only
        // line ends.
        QCOMPARE(w.bytes(), bytes);
    }

    void load_listsEntriesAsWritten_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("first line empty")
            << QByteArray("\r\n(^^)\r\n(;_;)\r\n") << QStringList{u"(^^)"_s, u"(;_;)"_s};
        QTest::newRow("empty lines between skipped")
            << QByteArray("a\r\n\r\n\r\nb\r\n") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("commas and quotes are ordinary")
            << QByteArray("(*^,^*)\r\n\"(^^)\",\"x\"\r\n")
            << QStringList{u"(*^,^*)"_s, u"\"(^^)\",\"x\""_s};
        // The bytes 81 DC are ⌒ in code page 932. The hexadecimal escape ends at the o because o
        // is no hex digit; a letter from a to f there would become part of the escape.
        QTest::newRow("edge spaces kept") << QByteArray(" (\x81\xdco\x81\xdc)\r\n(^_^) \r\n")
                                          << QStringList{u" (⌒o⌒)"_s, u"(^_^) "_s};
        QTest::newRow("blanks only is an entry") << QByteArray("   \r\n") << QStringList{u"   "_s};
        QTest::newRow("equal entries all listed")
            << QByteArray("a\r\na\r\n") << QStringList{u"a"_s, u"a"_s};
        QTest::newRow("last line without line end")
            << QByteArray("a\r\nb") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("bare line feeds end lines")
            << QByteArray("a\nb\n") << QStringList{u"a"_s, u"b"_s};
        // Windows reads 81 60 as the full-width tilde U+FF5E, not as the wave dash U+301C that
        // other tables give for it.
        QTest::newRow("code page 932 wave dash")
            << QByteArray("(^_^)\x81\x60\r\n") << QStringList{u"(^_^)～"_s};
        // There is no byte order mark to go by. The degree sign, for one, is C2 B0 in UTF-8, and
        // code page 932 would accept that as two half-width kana, so decoding without an error
        // does not settle the encoding.
        QTest::newRow("UTF-8 of 2-byte characters only")
            << u"( ͡° ͜ʖ ͡°)\n"_s.toUtf8() << QStringList{u"( ͡° ͜ʖ ͡°)"_s};
        // Three two-byte codes, giving Ⅰ, 纊 and ≒ in that order. Code page 932 has a second code
        // for each of these characters.
        QTest::newRow("NEC and IBM codes as Windows reads them")
            << QByteArray("\xFA\x4A\xED\x40\x87\x90\r\n") << QStringList{u"Ⅰ纊≒"_s};
        // The formats the file and the user's list read too ("UTF-8 as a Linux editor saves
        // it" among them).
        addUserDataFormatRows();
    }
    void load_listsEntriesAsWritten()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        Window w(bytes);
        ModalDriver driver;
        driver.closeUnexpected();
        w.showUserData();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(w.entries(), entries);
        // Loading chooses nothing, so a deletion right after it has no entry to work on and gives
        // a warning.
        QCOMPARE(w.list()->currentIndex(), -1);
        QVERIFY(w.canDelete());
        QVERIFY(w.focusInSink());
        // Listing must not tidy the file: skipped empty lines, bare line feeds and a missing last
        // line end stay as they were.
        QCOMPARE(w.bytes(), bytes);
    }

    void load_askedYes_registeringCreatesTheFile()
    {
        Window w;
        ModalDriver driver;
        driver.closeUnexpected();
        // The answers are used in order: Yes to the question, then the register dialog that this
        // answer opens. Both come up inside the one showUserData() call below.
        driver.expectMessage(QMessageBox::Yes);
        expectRegisterDialog(driver, u"(^_^)～"_s, u"Command1"_s);
        w.showUserData();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(driver.messages, QStringList{askToRegister});
        // A new file starts with the byte order mark and gets CR LF line ends, and the text goes
        // in as UTF-8.
        QCOMPARE(w.bytes(), bom + u"(^_^)～\r\n"_s.toUtf8());
        QCOMPARE(w.entries(), QStringList{u"(^_^)～"_s});
        // Added, not chosen: the list shows no entry until the user picks one.
        QCOMPARE(w.list()->currentIndex(), -1);
        QVERIFY(w.list()->currentText().isEmpty());
        QVERIFY(w.canDelete());
        QVERIFY(w.canEdit());
        QVERIFY(w.focusInSink());
    }

    void load_askedYes_cancelLeavesListEmpty()
    {
        Window w;
        ModalDriver driver;
        driver.closeUnexpected();
        driver.expectMessage(QMessageBox::Yes);
        // Text is typed before Command2 is clicked, so this shows that cancelling throws the text
        // away and creates no file.
        expectRegisterDialog(driver, u"(^_^)"_s, u"Command2"_s);
        w.showUserData();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(w.bytes(), NoFile);
        QCOMPARE(w.entries(), QStringList());
        QVERIFY(!w.canDelete());
        QVERIFY(!w.canEdit());
        QVERIFY(w.focusInSink());
    }

    void register_appendsTheLineAsTyped_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("equal entry appended again")
            << QByteArray("a\r\n") << u"a"_s << QByteArray("a\r\na\r\n")
            << QStringList{u"a"_s, u"a"_s};
        QTest::newRow("blanks only") << QByteArray("a\r\n") << u"   "_s
                                     << QByteArray("a\r\n   \r\n") << QStringList{u"a"_s, u"   "_s};
        QTest::newRow("edge spaces not trimmed")
            << QByteArray("\x8a\xe7\r\n") << u" (⌒o⌒) "_s
            << QByteArray("\x8a\xe7\r\n (\x81\xdco\x81\xdc) \r\n")
            << QStringList{u"顔"_s, u" (⌒o⌒) "_s};
        QTest::newRow("commas and quotes not quoted")
            << QByteArray("a\r\n") << u"\"(*^,^*)\""_s << QByteArray("a\r\n\"(*^,^*)\"\r\n")
            << QStringList{u"a"_s, u"\"(*^,^*)\""_s};
        // Without the added line end the new entry would run into the old one and the file would
        // hold the single line ab.
        QTest::newRow("open last line ended first")
            << QByteArray("a") << u"b"_s << QByteArray("a\r\nb\r\n") << QStringList{u"a"_s, u"b"_s};
        // The typed U+301C is stored as 81 60, which reads back as U+FF5E. The list shows the
        // character a reload would give, not the one typed.
        QTest::newRow("wave dash listed as the twin the CP932 file holds")
            << QByteArray("\x8a\xe7\r\n") << u"(^_^)\u301C"_s
            << QByteArray("\x8a\xe7\r\n(^_^)\x81\x60\r\n") << QStringList{u"顔"_s, u"(^_^)～"_s};
        // ASCII reads as UTF-8, as in the editor the direct edit opens.
        QTest::newRow("ASCII file gets its first kaomoji in UTF-8")
            << QByteArray("a\r\n") << u"(´ー`)"_s << "a\r\n" + u"(´ー`)\r\n"_s.toUtf8()
            << QStringList{u"a"_s, u"(´ー`)"_s};
        // In UTF-8 the wave dash has its own code and stays U+301C. The new line ends in LF
        // because the lines already in the file do.
        QTest::newRow("UTF-8 file with LF gets a UTF-8 line with LF")
            << u"(・∀・)\n"_s.toUtf8() << u"(^_^)\u301C"_s << u"(・∀・)\n(^_^)\u301C\n"_s.toUtf8()
            << QStringList{u"(・∀・)"_s, u"(^_^)\u301C"_s};
    }
    void register_appendsTheLineAsTyped()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, text);
        QFETCH(QByteArray, after);
        QFETCH(QStringList, entries);
        Window w(before);
        // The user's own entries must be on show, or the registration would change only the file
        // and not the list compared below.
        w.showUserData();
        ModalDriver driver;
        driver.closeUnexpected();
        expectRegisterDialog(driver, text, u"Command1"_s);
        w.registerEntry();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(w.bytes(), after);
        QCOMPARE(w.entries(), entries);
        QVERIFY(w.canDelete());
        QVERIFY(w.canEdit());
    }

    void register_emptyText_warnsAndDialogStaysOpen()
    {
        Window w("a\r\n");
        w.showUserData();
        ModalDriver driver;
        driver.closeUnexpected();
        QStringList seen;
        // One registerEntry() call takes all three answers: the click with an empty box, the Ok to
        // the warning, and the second attempt in the dialog that is still open.
        expectRegisterDialog(driver, QString(), u"Command1"_s, &seen);
        driver.expectMessage(QMessageBox::Ok);
        // Still the same dialog: registering from it now works.
        expectRegisterDialog(driver, u"b"_s, u"Command1"_s, &seen);
        w.registerEntry();
        QVERIFY_DRIVEN(driver);
        compareBox(driver, 0, u"登録する顔文字が入力されていません。"_s, u"エラー"_s,
                   QMessageBox::Ok, QMessageBox::Warning);
        // One reading at the opening and one after the warning; two readings also show that the
        // dialog was met twice.
        QCOMPARE(seen, (QStringList{QString(), QString()}));
        QCOMPARE(w.bytes(), QByteArray("a\r\nb\r\n"));
        QCOMPARE(w.entries(), (QStringList{u"a"_s, u"b"_s}));
    }

    void register_unstorableText_refusedAndNothingWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        for (const UnstorableEntry &entry : unstorableInCp932()) {
            QString message = unstorable;
            // A zero here means that no single character is to be named, and the message stays at
            // its first line.
            if (entry.named) {
                const QString character = QString::fromUcs4(&entry.named, 1);
                // The code is written in upper-case hexadecimal with at least four digits: 0xA5
                // gives U+00A5, while 0x1F600 keeps its five digits. fromUcs4 turns a code above
                // U+FFFF into a surrogate pair.
                message += u"\n「%1」(U+%2) は CP932 のファイルには保存できません。"_s.arg(
                    character,
                    QString::number(uint(entry.named), 16).toUpper().rightJustified(4, u'0'));
            }
            QTest::newRow(entry.row) << entry.text << message;
        }
    }
    void register_unstorableText_refusedAndNothingWritten()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The two bytes are 顔 in code page 932 and not valid UTF-8, which fixes the file's
        // encoding. In an ASCII or a new file the same texts could be stored as UTF-8.
        Window w("\x8a\xe7\r\n");
        w.showUserData();
        ModalDriver driver;
        driver.closeUnexpected();
        QStringList seen;
        expectRegisterDialog(driver, text, u"Command1"_s, &seen, Input::Pasted);
        driver.expectMessage(QMessageBox::Ok);
        expectRegisterDialog(driver, QString(), u"Command2"_s, &seen);
        w.registerEntry();
        QVERIFY_DRIVEN(driver);
        compareBox(driver, 0, message, u"エラー"_s, QMessageBox::Ok, QMessageBox::Warning);
        // The second reading is the refused text, unchanged, so the user can correct it instead of
        // entering it again.
        QCOMPARE(seen, (QStringList{QString(), text}));
        QCOMPARE(w.bytes(), QByteArray("\x8a\xe7\r\n"));
        QCOMPARE(w.entries(), QStringList{u"顔"_s});
    }

    // A text past the line limit is refused whole with the reason, however long the paste:
    // never cut to the limit and stored. The dialog stays open with the text.
    void register_pastedPastTheLineLimit_refusedAndNothingWritten_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("length");
        QTest::newRow("one past the limit, no file yet") << NoFile << 1025;
        QTest::newRow("1,100 characters, a file with an entry") << QByteArray("a\r\n") << 1100;
    }
    void register_pastedPastTheLineLimit_refusedAndNothingWritten()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, length);
        Window w(bytes);
        // Showing genre 9 without a file would bring up the question whether to register, which
        // has no answer queued. A built-in genre is shown in that row instead.
        w.showGenre(bytes == NoFile ? 1 : 9);
        const QStringList entries = w.entries();
        const QString text = u"顔"_s.repeated(length);
        ModalDriver driver;
        driver.closeUnexpected();
        QStringList seen;
        // The lambda captures by reference, which works because it runs inside registerEntry()
        // below, while the test's locals exist. Return is queued because the box it opens would
        // otherwise block this handler.
        driver.expectDialog(u"Form2"_s, [&](QWidget *dialog) {
            auto *box = dialog->findChild<QLineEdit *>(u"Text1"_s);
            enter(box, text, Input::Pasted);
            QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Return); });
        });
        driver.expectMessage(QMessageBox::Ok);
        // `seen` is passed only here, so its one item is what the box holds after the refusal: the
        // whole paste, not its first 1,024 characters.
        expectRegisterDialog(driver, QString(), u"Command2"_s, &seen);
        w.registerEntry();
        QCOMPARE(w.bytes(), bytes);
        QCOMPARE(w.entries(), entries);
        QVERIFY_DRIVEN(driver);
        compareBox(driver, 0,
                   u"ユーザーデータに登録できませんでした。\n"_s + w.path()
                       + u": 1行は1,024文字までです。"_s,
                   u"エラー"_s, QMessageBox::Ok, QMessageBox::Warning);
        QCOMPARE(seen, QStringList{text});
    }

    void register_whileBuiltInGenreShown_appendsToTheFileOnly()
    {
        Window w("a\r\n");
        w.showGenre(1);
        ModalDriver driver;
        driver.closeUnexpected();
        expectRegisterDialog(driver, u"b"_s, u"Command1"_s);
        w.registerEntry();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(w.bytes(), QByteArray("a\r\nb\r\n"));
        // The new entry is in the file, but the list still shows the built-in genre, to which it
        // does not belong.
        QCOMPARE(w.entries(), Catalogue::genreList(1));
        QVERIFY(w.canDelete());

        // Enabled, yet it does nothing while a built-in genre is shown.
        w.select(0);
        w.deleteEntry();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(w.bytes(), QByteArray("a\r\nb\r\n"));
        QCOMPARE(w.entries(), Catalogue::genreList(1));

        // Loading the user's entries reads the file, and here the registered entry first appears
        // in the list.
        w.showUserData();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(w.entries(), (QStringList{u"a"_s, u"b"_s}));
    }

    void register_appendFails_changesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("genre");
        // Genre 0 stands for showing none at all; the test then skips showGenre() and registers
        // from the window as it started.
        QTest::newRow("no file yet, nothing shown") << NoFile << 0;
        QTest::newRow("own entries shown") << QByteArray("a\r\n") << 9;
        QTest::newRow("built-in genre shown") << QByteArray("a\r\n") << 1;
    }
    void register_appendFails_changesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, genre);
        Window w(bytes);
        if (genre)
            w.showGenre(genre);
        const QStringList entries = w.entries();
        // Whether the commands are enabled differs between the rows, so the state before the
        // attempt is noted and compared instead of a fixed value.
        const bool canDelete = w.canDelete();
        const bool canEdit = w.canEdit();

        ModalDriver driver;
        driver.closeUnexpected();
        expectRegisterDialog(driver, u"(^_^)"_s, u"Command1"_s);
        driver.expectMessage(QMessageBox::Ok);
        expectRegisterDialog(driver, QString(), u"Command2"_s);
        {
            // The block keeps the limit in force for the command alone; the checks that follow run
            // without it.
            FileSizeLimit full(1);
            w.registerEntry();
        }
        QVERIFY_DRIVEN(driver);
        QCOMPARE(driver.messages.size(), 1);
        QVERIFY2(driver.messages.first().contains(fileTooLarge()),
                 qPrintable(driver.messages.first()));
        QCOMPARE(driver.titles.first(), u"エラー"_s);
        QCOMPARE(driver.icons.first(), QMessageBox::Warning);
        // No part of the new line may stay behind, and in the row without a file none may have
        // been created.
        QCOMPARE(w.bytes(), bytes);
        QCOMPARE(w.entries(), entries);
        QCOMPARE(w.canDelete(), canDelete);
        QCOMPARE(w.canEdit(), canEdit);
    }

    void delete_asksForTheSelectedEntry_noKeepsEverything()
    {
        const QByteArray bytes("a\r\n(*^,^*)\r\n");
        Window w(bytes);
        w.showUserData();
        w.select(1);
        ModalDriver driver;
        driver.closeUnexpected();
        driver.expectMessage(QMessageBox::No);
        w.deleteEntry();
        QVERIFY_DRIVEN(driver);
        // The question quotes the entry of row 1 as it stands, comma included, which shows that
        // the selected row and not the first one is meant.
        compareBox(driver, 0, u"ユーザーデータより、(*^,^*)を削除します。\nよろしいですか。"_s,
                   u"削除"_s, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoIcon);
        QCOMPARE(w.entries(), (QStringList{u"a"_s, u"(*^,^*)"_s}));
        QCOMPARE(w.bytes(), bytes);
        QVERIFY(w.canDelete());
    }

    void delete_rewritesTheFileFromTheList_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QByteArray>("after");
        // The last entry's line is replaced by a bare line end, so the file is neither removed nor
        // left at 0 bytes. Such a file has no entries, and the next load asks whether to register.
        QTest::newRow("only entry leaves one empty line")
            << QByteArray("a\r\n") << 0 << QStringList() << QByteArray("\r\n");
        // Row 2 is the second x. Deleting by text instead of by position would take the first x
        // and leave y, x.
        QTest::newRow("selected one of equal entries")
            << QByteArray("x\r\ny\r\nx\r\n") << 2 << QStringList{u"x"_s, u"y"_s}
            << QByteArray("x\r\ny\r\n");
        // The lines are empty, a, b, empty, c, and the list holds a, b, c. Row 1 is thus the third
        // line of the file, and only b with its CR LF goes. The bare LF after a and the open last
        // line stay.
        QTest::newRow("empty lines and bare line feeds kept, only the line goes")
            << QByteArray("\r\na\nb\r\n\r\nc") << 1 << QStringList{u"a"_s, u"c"_s}
            << QByteArray("\r\na\n\r\nc");
        // 0x81 begins a two-byte character, but a carriage return cannot complete one. The list
        // shows the byte as U+DC81, which is 0xDC00 plus its value, and the file keeps the byte
        // itself.
        QTest::newRow("undecodable byte kept")
            << QByteArray("x\x81\r\nok\r\n") << 1 << QStringList{u"x"_s + QChar(0xDC81)}
            << QByteArray("x\x81\r\n");
    }
    void delete_rewritesTheFileFromTheList()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, row);
        QFETCH(QStringList, entries);
        QFETCH(QByteArray, after);
        Window w(before);
        w.showUserData();
        w.select(row);
        ModalDriver driver;
        driver.closeUnexpected();
        driver.expectMessage(QMessageBox::Yes);
        w.deleteEntry();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(driver.messages.size(), 1);
        QCOMPARE(w.entries(), entries);
        QCOMPARE(w.list()->currentIndex(), -1);
        QCOMPARE(w.bytes(), after);
        // Deletion stays enabled exactly as long as an entry is left.
        QCOMPARE(w.canDelete(), !entries.isEmpty());
    }

    // Any kaomoji fits a new file.
    void register_outsideCp932IntoNewFile_listedCopiedDeleted()
    {
        const QString bear = u"ʕ•ᴥ•ʔ"_s;
        Window w;
        w.showUserDataDecliningToRegister();
        ModalDriver driver;
        driver.closeUnexpected();
        expectRegisterDialog(driver, bear, u"Command1"_s);
        w.registerEntry();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(w.bytes(), bom + bear.toUtf8() + "\r\n");
        QCOMPARE(w.entries(), QStringList{bear});

        w.select(0);
        // A combo box emits activated only when a user picks an entry, not when code changes its
        // index, so the test emits it to set off the copying.
        emit w.list()->activated(0);
        QCOMPARE(QGuiApplication::clipboard()->text(), bear);

        driver.expectMessage(QMessageBox::Yes);
        w.deleteEntry();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(driver.messages.last(),
                 u"ユーザーデータより、"_s + bear + u"を削除します。\nよろしいですか。"_s);
        QCOMPARE(w.entries(), QStringList());
        // The byte order mark belongs to the file and not to the line, so it survives the deletion
        // of the only entry.
        QCOMPARE(w.bytes(), bom + "\r\n");
    }

    // The kaomoji a Linux editor saves as 2-byte UTF-8 without a byte order mark, which CP932
    // would read as (ﾂｴﾏ荏) and the like: listed and copied as typed, and a registration and
    // a deletion change their own line's bytes and no others.
    void utf8FileOfTwoByteKaomoji_listedCopiedRegisteredDeleted()
    {
        const QStringList kaomoji{u"(´ω`)"_s, u"(´Д`)"_s, u"(°_°)"_s, u"(¬_¬)"_s};
        // join() puts line feeds between the entries only; the added one ends the last line, so
        // the registration below has no open line to finish.
        const QByteArray before = (kaomoji.join(u'\n') + u'\n').toUtf8();
        Window w(before);
        w.showUserData();
        QCOMPARE(w.entries(), kaomoji);
        for (int row = 0; row < kaomoji.size(); ++row) {
            w.select(row);
            emit w.list()->activated(row);
            QCOMPARE(QGuiApplication::clipboard()->text(), kaomoji[row]);
        }

        ModalDriver driver;
        driver.closeUnexpected();
        expectRegisterDialog(driver, u"(´ー`)"_s, u"Command1"_s);
        w.registerEntry();
        QVERIFY_DRIVEN(driver);
        // The earlier bytes are unchanged, no byte order mark is added, and the new line ends in
        // LF like the others.
        QCOMPARE(w.bytes(), before + u"(´ー`)\n"_s.toUtf8());

        // Row 1 is (´Д`), which lies between other lines, so a cut at a wrong byte offset would
        // damage a neighbour and show in the comparison.
        w.select(1);
        driver.expectMessage(QMessageBox::Yes);
        w.deleteEntry();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(w.bytes(), u"(´ω`)\n(°_°)\n(¬_¬)\n(´ー`)\n"_s.toUtf8());
        QCOMPARE(w.entries(), (QStringList{u"(´ω`)"_s, u"(°_°)"_s, u"(¬_¬)"_s, u"(´ー`)"_s}));
    }

    void delete_lastEntry_nextLoadAsks_thenRegisterWritesANewFile()
    {
        Window w("a\r\n");
        w.showUserData();
        w.select(0);
        ModalDriver driver;
        driver.closeUnexpected();
        driver.expectMessage(QMessageBox::Yes);
        w.deleteEntry();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(w.bytes(), QByteArray("\r\n"));

        driver.expectMessage(QMessageBox::Yes);
        expectRegisterDialog(driver, u"b"_s, u"Command1"_s);
        w.showUserData();
        QVERIFY_DRIVEN(driver);
        // The driver still holds the delete question from before, so the question about
        // registering is the last message, not the first.
        QCOMPARE(driver.messages.last(), askToRegister);
        // The lone empty line is not kept: a file without entries is replaced by a new one with a
        // byte order mark, instead of getting b appended after the empty line.
        QCOMPARE(w.bytes(), bom + "b\r\n");

        // Going to a built-in genre and back makes the window read the file again, so the entry is
        // seen to come from disk and not from the list's old content.
        w.showGenre(1);
        w.showUserData();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(w.entries(), QStringList{u"b"_s});
    }

    void delete_nothingSelected_warns()
    {
        Window w("a\r\n");
        w.showUserData();
        QCOMPARE(w.list()->currentIndex(), -1);
        ModalDriver driver;
        driver.closeUnexpected();
        driver.expectMessage(QMessageBox::Ok);
        w.deleteEntry();
        QVERIFY_DRIVEN(driver);
        compareBox(driver, 0, u"削除するデータが選択されていません。"_s, u"削除"_s, QMessageBox::Ok,
                   QMessageBox::Warning);
        QCOMPARE(w.entries(), QStringList{u"a"_s});
        QCOMPARE(w.bytes(), QByteArray("a\r\n"));
    }

    void delete_fileChangedOnDisk_reloadsAndWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("changed");
        QTest::addColumn<QStringList>("reloaded");
        QTest::newRow("line added by hand")
            << QByteArray("a\r\nb\r\nc\r\n") << QStringList{u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("file removed, reload asks") << NoFile << QStringList();
    }
    void delete_fileChangedOnDisk_reloadsAndWritesNothing()
    {
        QFETCH(QByteArray, changed);
        QFETCH(QStringList, reloaded);
        Window w("a\r\nb\r\n");
        w.showUserData();
        w.select(0);
        // The file changes after it was listed and a row was chosen, so the window's view of it is
        // out of date when the deletion starts.
        w.write(changed);
        ModalDriver driver;
        driver.closeUnexpected();
        driver.expectMessage(QMessageBox::Yes);
        driver.expectMessage(QMessageBox::Ok);
        // After Yes to the deletion and Ok to the warning, the reload finds no file and asks
        // whether to register, which needs a third answer.
        if (reloaded.isEmpty())
            driver.expectMessage(QMessageBox::No);
        w.deleteEntry();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(driver.titles.at(1), u"削除"_s);
        QCOMPARE(driver.icons.at(1), QMessageBox::Warning);
        if (reloaded.isEmpty())
            QCOMPARE(driver.messages.at(2), askToRegister);
        QCOMPARE(w.entries(), reloaded);
        // The change made on disk wins. Entry a is still in the file with the added line, yet it
        // is not deleted, because the user chose it from an outdated list.
        QCOMPARE(w.bytes(), changed);
    }

    void delete_rewriteFails_keepsEntryAndFile()
    {
        const QByteArray bytes("a\r\nb\r\n");
        Window w(bytes);
        w.showUserData();
        w.select(0);
        ModalDriver driver;
        driver.closeUnexpected();
        driver.expectMessage(QMessageBox::Yes);
        driver.expectMessage(QMessageBox::Ok);
        {
            FileSizeLimit full(1);
            w.deleteEntry();
        }
        QVERIFY_DRIVEN(driver);
        // The delete question is message 0 and the failure is message 1. Only the system's reason
        // is looked for, not the words around it.
        QVERIFY2(driver.messages.at(1).contains(fileTooLarge()), qPrintable(driver.messages.at(1)));
        QCOMPARE(driver.titles.at(1), u"エラー"_s);
        QCOMPARE(driver.icons.at(1), QMessageBox::Warning);
        QCOMPARE(w.entries(), (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(w.bytes(), bytes);
        QVERIFY(w.canDelete());
        // Hidden files are listed too, so a temporary file left by the failed rewrite would show
        // up here.
        QCOMPARE(QDir(w.folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"user.dat"_s});
    }

    void editDirectly_data()
    {
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<bool>("launcherFails");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("launches");
        QTest::addColumn<bool>("fifoInPlace"); // where the file was: no file to an editor either
        const QString missing = u"ユーザーデータが見つかりません。"_s;
        QTest::newRow("file gone: a message, no editor") << false << false << missing << 0 << false;
        // A FIFO has a directory entry but counts as no file: the expected message is the one for
        // a missing file, and the launcher is not called.
        QTest::newRow("a FIFO in its place: a message, no editor")
            << false << false << missing << 0 << true;
        QTest::newRow("file there: the editor gets its path")
            << true << false << QString() << 1 << false;
        // The launcher records the attempt even though it fails, hence one launch together with a
        // message.
        QTest::newRow("no editor starts: a message with the reason")
            << true << true << u"no editor here"_s << 1 << false;
    }
    void editDirectly()
    {
        QFETCH(bool, fileThere);
        QFETCH(bool, launcherFails);
        QFETCH(QString, message);
        QFETCH(int, launches);
        QFETCH(bool, fifoInPlace);
        // Enabled at start because the file is there; it may be gone by the time it is used.
        Window w("a\r\n");
        QVERIFY(w.canEdit());
        // user.dat existed when the window started, so the command is still enabled although the
        // file is now replaced or gone.
        if (fifoInPlace)
            makeNonRegularFile(w.path(), NonRegularFile::Fifo);
        else if (!fileThere)
            w.write(NoFile);
        if (launcherFails)
            w.launcher.result = Result::failure(Result::Code::LaunchFailed, u"no editor here"_s);
        ModalDriver driver;
        driver.closeUnexpected();
        if (!message.isEmpty())
            driver.expectMessage(QMessageBox::Ok);
        w.action(u"mnuEditData"_s)->trigger();
        QVERIFY_DRIVEN(driver);
        // QStringList(n, value) repeats the path n times: one launch gives a list of one path, and
        // 0 gives an empty list.
        QCOMPARE(w.launcher.opened, QStringList(launches, w.path()));
        if (message.isEmpty()) {
            QVERIFY(driver.messages.isEmpty());
        } else if (fileThere) {
            QVERIFY2(driver.messages.first().contains(message),
                     qPrintable(driver.messages.first()));
            QCOMPARE(driver.titles.first(), u"かおぴた"_s);
        } else {
            compareBox(driver, 0, message, u"かおぴた"_s, QMessageBox::Ok, QMessageBox::NoIcon);
        }
    }

    void registerDialog_opensFixedAndEmptyWithFocusInTheBox()
    {
        Window w;
        // The dialog hands the entered text to this callback. Here it is built directly on the
        // form's registerEntry, so it can be examined without a modal loop or a driver.
        RegisterDialog dialog([&](const QString &text) { return w.form->registerEntry(text); });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.windowTitle(), u"かおぴた - 新規登録"_s);
        QCOMPARE(dialog.size(), QSize(224, 103));
        // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowSystemMenuHint));
        auto *box = dialog.findChild<QLineEdit *>(u"Text1"_s);
        QCOMPARE(QApplication::focusWidget(), box);
        QVERIFY(box->text().isEmpty());
    }

    void registerDialog_enterRegisters_escapeDoesNothing()
    {
        Window w("a\r\n");
        w.showUserData();
        RegisterDialog dialog([&](const QString &text) { return w.form->registerEntry(text); });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *box = dialog.findChild<QLineEdit *>(u"Text1"_s);
        type(box, u"b"_s);
        // A QDialog closes on Escape unless it is told otherwise. This one must stay open and keep
        // the typed text.
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QCOMPARE(box->text(), u"b"_s);
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(w.bytes(), QByteArray("a\r\nb\r\n"));
        QCOMPARE(w.entries(), (QStringList{u"a"_s, u"b"_s}));
    }

    void registerDialog_closedByTheWindowManager_cancels()
    {
        Window w;
        RegisterDialog dialog([&](const QString &text) { return w.form->registerEntry(text); });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        type(dialog.findChild<QLineEdit *>(u"Text1"_s), u"b"_s);
        // The title bar offers no close button, but a window manager can still ask the window to
        // close. That has to count as cancelling, with the typed text dropped.
        dialog.close();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(w.bytes(), NoFile);
        QVERIFY(!w.canDelete());
    }

    void registerDialog_eachOpeningStartsEmpty()
    {
        Window w;
        ModalDriver driver;
        driver.closeUnexpected();
        QStringList seen;
        // The openings follow a cancelled text and then a registered one, so neither way of
        // leaving the dialog may carry its text into the next opening.
        expectRegisterDialog(driver, u"typed"_s, u"Command2"_s, &seen);
        w.registerEntry();
        expectRegisterDialog(driver, u"b"_s, u"Command1"_s, &seen);
        w.registerEntry();
        expectRegisterDialog(driver, u"c"_s, u"Command2"_s, &seen);
        w.registerEntry();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(seen, (QStringList{QString(), QString(), QString()}));
        // Of the three texts only b was confirmed; the cancelled ones before and after it leave
        // nothing in the file.
        QCOMPARE(w.bytes(), bom + "b\r\n");
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the code moc
// generates for it has to be included after the definition.
QTEST_MAIN(tst_UserDataCommands)
#include "tst_UserDataCommands.moc"
