/*
 * Drives the main window and its dialogs by key events and checks where the focus goes, what the
 * list and clipboard hold and what is saved. Tests that need the window build a fixture of their
 * own, so no state of the window passes from one to the next. Keys mostly go to the widget that
 * has the focus, so each step depends on where the one before left it. Dialogs are answered by
 * functions given to a ModalDriver before the action that opens them; these store what they saw in
 * local variables, which are checked after the dialog has closed.
 */
#include "Catalogue.h"
#include "MainWindowFixture.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace Qt::StringLiterals;

// The program with the keyboard alone: the genre group, the list and the menus, and a
// text box fed by an input method.
class tst_Keyboard : public QObject
{
    Q_OBJECT

private:
    using Window = MainWindowFixture;

    // The key goes to whichever widget has the focus at that moment, so one must have it. Repeated
    // calls follow the focus as it moves, just as a user's key presses would.
    static void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // The state in which Qt's own group navigation clicks: the focus on the pressed button.
    static void focusPressedButton(const Window &w, int n)
    {
        // setChecked() presses the button without a click, so the genre is not loaded and the list
        // stays empty. A count above 0 later can then only come from the key under test.
        w.button(n)->setChecked(true);
        w.button(n)->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), w.button(n));
    }

private slots:
    // The button numbers do not follow the places on the screen: to the right of 8 stands 7, and
    // to the right of 17 stands 9. Each expected neighbour is therefore written out and cannot be
    // worked out from the number.
    void arrows_moveTheFocusToTheNeighbour_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("right along the top row") << 1 << int(Qt::Key_Right) << 2;
        QTest::newRow("left along the middle row") << 7 << int(Qt::Key_Left) << 8;
        QTest::newRow("down a column") << 1 << int(Qt::Key_Down) << 5;
        QTest::newRow("up a column") << 16 << int(Qt::Key_Up) << 6;
        QTest::newRow("right into the wide button") << 17 << int(Qt::Key_Right) << 9;
        QTest::newRow("right from the wide button to exit") << 9 << int(Qt::Key_Right) << 10;
        // Button 9 spans two columns. Down from 8, above its right half, leads into it, but Up
        // goes to 13 above its left half, so the two moves are not each other's reverse.
        QTest::newRow("up from the wide button to its left half") << 9 << int(Qt::Key_Up) << 13;
        QTest::newRow("down from its right half into the wide button")
            << 8 << int(Qt::Key_Down) << 9;
        // At the edges the focus neither wraps round nor leaves the group.
        QTest::newRow("right at the end of a row stays") << 14 << int(Qt::Key_Right) << 14;
        QTest::newRow("left at the start of a row stays") << 5 << int(Qt::Key_Left) << 5;
        QTest::newRow("up in the top row stays") << 4 << int(Qt::Key_Up) << 4;
        QTest::newRow("down in the bottom row stays") << 10 << int(Qt::Key_Down) << 10;
    }
    void arrows_moveTheFocusToTheNeighbour()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        Window w;
        focusPressedButton(w, from);
        pressKey(Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), w.button(to));
        // Qt's own navigation in an exclusive group would press the button it moves to. The old
        // button still being checked shows that only the focus moved.
        QVERIFY(w.button(from)->isChecked());
    }

    // Every arrow from every button, the pressed one holding the focus: no genre shows,
    // no question comes up and the exit button does not end the program.
    void arrows_pressNothingFromAnyButton()
    {
        Window w;
        ModalDriver driver;
        driver.closeUnexpected();
        // One window serves all 68 presses. focusPressedButton() sets the starting point anew each
        // time, so an arrow that moved the focus before does not matter.
        for (int from = 1; from <= 17; ++from) {
            for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up}) {
                focusPressedButton(w, from);
                pressKey(key);
                QVERIFY2(w.button(from)->isChecked(), qPrintable(w.button(from)->objectName()));
                QCOMPARE(w.list()->count(), 0);
                QVERIFY(w.form->isVisible());
            }
        }
        // The wait runs the event loop, so that a message box opened by a queued event is also
        // noticed before the driver is asked.
        QTest::qWait(50);
        QVERIFY2(driver.unexpected().isEmpty(), qPrintable(driver.unexpected().join(u'\n')));
    }

    void spaceAndEnter_onAGenreButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("focusInSink");
        // The 5 is the number of entries genre 12 shows, so it has to change along with that list.
        QTest::newRow("Space presses it") << int(Qt::Key_Space) << 5 << true;
        QTest::newRow("Enter does nothing") << int(Qt::Key_Return) << 0 << false;
        QTest::newRow("keypad Enter does nothing") << int(Qt::Key_Enter) << 0 << false;
    }
    void spaceAndEnter_onAGenreButton()
    {
        QFETCH(int, key);
        QFETCH(int, entries);
        QFETCH(bool, focusInSink);
        Window w;
        // The button gets the focus but is not checked, unlike in the arrow tests, so that a press
        // can be seen from its state.
        w.button(12)->setFocus(Qt::TabFocusReason);
        pressKey(Qt::Key(key));
        QCOMPARE(w.list()->count(), entries);
        QCOMPARE(w.button(12)->isChecked(), entries > 0);
        // A pressed genre passes the focus on to the sink; where Enter does nothing, the focus
        // must not have gone there.
        QCOMPARE(w.focusInSink(), focusInSink);
    }

    // Tab into the group, Space on a genre, back to the list, drop it and choose.
    void keyboardPath_fromGenreToClipboard()
    {
        Window w;
        // A known text makes an early copy visible: it must still be there once the popup is open,
        // and give way only when an entry is chosen.
        QGuiApplication::clipboard()->setText(u"before"_s);
        QCOMPARE(QApplication::focusWidget(), w.list());
        pressKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.button(1));
        // Two steps lead from button 1 by way of 2 to 3. The list is still empty after them, as
        // moving does not load a genre.
        pressKey(Qt::Key_Right);
        pressKey(Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), w.button(3));
        QCOMPARE(w.list()->count(), 0);
        pressKey(Qt::Key_Space);
        QCOMPARE(w.entries(), Catalogue::genreList(3));
        QVERIFY(w.focusInSink());
        // Back past the pressed button, the group's only stop now.
        pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w.button(3));
        pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w.list());
        pressKey(Qt::Key_F4);
        QTRY_VERIFY(w.list()->view()->isVisible());
        QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);
        // The popup is a window of its own, so the keys are sent to its view. Home first makes the
        // result independent of the row highlighted on opening: Down then reaches row 1, the
        // second entry.
        QTest::keyClick(w.list()->view(), Qt::Key_Home);
        QTest::keyClick(w.list()->view(), Qt::Key_Down);
        QTest::keyClick(w.list()->view(), Qt::Key_Return);
        QTRY_VERIFY(!w.list()->view()->isVisible());
        QCOMPARE(QGuiApplication::clipboard()->text(), Catalogue::genreList(3).at(1));
        QVERIFY(w.focusInSink());
    }

    // After a copy the focus sink holds the focus: nothing typed, pasted or committed
    // changes it, and no key or context menu copies, cuts or selects its text, so the
    // emoticon stays on the clipboard.
    void focusSink_afterACopy_changesNothing_data()
    {
        // A column that a row does not need stays empty or false, and the test then skips that
        // kind of input or types nothing.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("committed");
        QTest::addColumn<bool>("contextMenu");
        QTest::newRow("abc typed, then Ctrl+A and Ctrl+C")
            << u"abc"_s << QKeySequence(u"Ctrl+A, Ctrl+C"_s) << QString() << false;
        QTest::newRow("Shift+Home, then Ctrl+C")
            << QString() << QKeySequence(u"Shift+Home, Ctrl+C"_s) << QString() << false;
        QTest::newRow("Home, Shift+End, then Ctrl+Insert")
            << QString() << QKeySequence(u"Home, Shift+End, Ctrl+Ins"_s) << QString() << false;
        QTest::newRow("Ctrl+A, then Ctrl+X")
            << QString() << QKeySequence(u"Ctrl+A, Ctrl+X"_s) << QString() << false;
        QTest::newRow("Ctrl+A, then Shift+Delete")
            << QString() << QKeySequence(u"Ctrl+A, Shift+Del"_s) << QString() << false;
        QTest::newRow("Backspace and Delete")
            << QString() << QKeySequence(u"Backspace, Del"_s) << QString() << false;
        QTest::newRow("Ctrl+V") << QString() << QKeySequence(u"Ctrl+V"_s) << QString() << false;
        QTest::newRow("an input method's commit")
            << QString() << QKeySequence() << u"かお"_s << false;
        QTest::newRow("the context menu") << QString() << QKeySequence() << QString() << true;
    }
    void focusSink_afterACopy_changesNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, committed);
        QFETCH(bool, contextMenu);
        Window w;
        w.showGenre(1);
        w.select(2);
        // This stands in for choosing the entry in the popup: the third entry, index 2, is copied
        // and the focus moves to the sink.
        w.form->listEntryChosen();
        auto *sink = w.find<QLineEdit>(u"Text1"_s);
        // Text and accessible name are kept before any input is sent, so the checks at the end
        // need not know what they are.
        const QString text = sink->text();
        const QString name = sink->accessibleName();
        QVERIFY(w.focusInSink());
        QTest::keyClicks(sink, typed);
        if (!keys.isEmpty())
            QTest::keySequence(sink, keys);
        if (!committed.isEmpty()) {
            QInputMethodEvent commit;
            // A commit string does not come as key presses, so a sink that refused only keys would
            // still be changed by it.
            commit.setCommitString(committed);
            QCoreApplication::sendEvent(sink, &commit);
        }
        if (contextMenu) {
            // The menu key and the event itself are both sent, so the test does not depend on the
            // key click being turned into a context menu event.
            QTest::keyClick(sink, Qt::Key_Menu);
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                   sink->mapToGlobal(QPoint(1, 1)));
            QCoreApplication::sendEvent(sink, &menu);
            QTest::qWait(50);
            QVERIFY2(!QApplication::activePopupWidget(), "a context menu came up");
        }
        // Had the sink copied or cut its own text, that would have replaced the emoticon here.
        QCOMPARE(QGuiApplication::clipboard()->text(), Catalogue::genreList(1).at(2));
        QCOMPARE(sink->text(), text);
        QCOMPARE(sink->accessibleName(), name);
        QVERIFY(sink->selectedText().isEmpty());
        QVERIFY(w.focusInSink());
    }

    // Shift+Tab from the focus sink after a genre click: by way of the pressed button where
    // it comes before the sink in the tab order, straight to the list where it comes after.
    void shiftTab_fromTheSinkAfterAGenre_data()
    {
        QTest::addColumn<int>("genre");
        QTest::addColumn<QStringList>("stops");
        QTest::newRow("照れ, before the sink") << 3 << QStringList{u"Option3"_s, u"Combo1"_s};
        QTest::newRow("海外, before the sink") << 8 << QStringList{u"Option8"_s, u"Combo1"_s};
        QTest::newRow("ゴメン, after the sink") << 12 << QStringList{u"Combo1"_s};
        QTest::newRow("タグ, after the sink") << 17 << QStringList{u"Combo1"_s};
    }
    void shiftTab_fromTheSinkAfterAGenre()
    {
        QFETCH(int, genre);
        QFETCH(QStringList, stops);
        Window w;
        w.showGenre(genre);
        QVERIFY(w.focusInSink());
        QStringList reached;
        // The loop makes as many presses as stops are expected, so it ends even when the focus
        // goes astray. For genre 3 it records Option3 and then Combo1; for genre 12 a single press
        // must reach Combo1.
        while (reached.size() < stops.size()) {
            pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, stops);
    }

    void menuKeys_reachTheMenuBar_data()
    {
        QTest::addColumn<bool>("fromSink");
        QTest::addColumn<bool>("f10");
        QTest::newRow("F10 from the list") << false << true;
        QTest::newRow("F10 from the focus sink") << true << true;
        QTest::newRow("Alt from the list") << false << false;
        QTest::newRow("Alt from the focus sink") << true << false;
    }
    void menuKeys_reachTheMenuBar()
    {
        QFETCH(bool, fromSink);
        QFETCH(bool, f10);
        Window w;
        QMenuBar *bar = w.form->menuBar();
        // A native menu bar is handled by the platform, and the keys sent here would not reach it
        // through Qt.
        QVERIFY(!bar->isNativeMenuBar());
        auto *fileMenu = w.find<QMenu>(u"mnuFile"_s);
        if (fromSink)
            w.find<QLineEdit>(u"Text1"_s)->setFocus();
        // The widget is remembered so that the press and the release of Alt go to the same one,
        // even if the press were to move the focus.
        QWidget *focus = QApplication::focusWidget();
        if (f10) {
            pressKey(Qt::Key_F10);
            // The first menu opens on its first item.
            QTRY_VERIFY(fileMenu->isVisible());
            QCOMPARE(bar->activeAction(), fileMenu->menuAction());
            QCOMPARE(fileMenu->activeAction(), w.action(u"mnuNewDic"_s));
            QTest::keyClick(fileMenu, Qt::Key_Escape);
            QTRY_VERIFY(!fileMenu->isVisible());
        } else {
            // Qt's own: a press and release of Alt marks the first title; Down opens it.
            QTest::keyPress(focus, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(focus, Qt::Key_Alt);
            // The title may be marked only after some events have run, so this waits before Down
            // is sent to the bar.
            QTRY_COMPARE(bar->activeAction(), fileMenu->menuAction());
            QTest::keyClick(bar, Qt::Key_Down);
            QTRY_VERIFY(fileMenu->isVisible());
            QTest::keyClick(fileMenu, Qt::Key_Escape);
            QTRY_VERIFY(!fileMenu->isVisible());
        }
    }

    // Enter presses the button that has the focus, Tab having led there from the text box;
    // in the text box it registers (the default button) or, naming a file, does nothing.
    void enter_inTheDialogs_data()
    {
        QTest::addColumn<QString>("dialog");
        // The number of Tab presses counted from the text box: 0 stays there, 1 reaches Command1
        // and 2 reaches Command2.
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        // Whether the input took effect. A dialog can close without it, as on cancelling, so this
        // is kept apart from closes.
        QTest::addColumn<bool>("taken");
        const int enter = int(Qt::Key_Return);
        const int keypad = int(Qt::Key_Enter);
        QTest::newRow("register: text box, Enter registers")
            << u"Form2"_s << 0 << enter << true << true;
        QTest::newRow("register: text box, keypad Enter registers")
            << u"Form2"_s << 0 << keypad << true << true;
        QTest::newRow("register: 登録, Enter registers")
            << u"Form2"_s << 1 << enter << true << true;
        QTest::newRow("register: キャンセル, Enter cancels")
            << u"Form2"_s << 2 << enter << true << false;
        QTest::newRow("register: キャンセル, keypad Enter cancels")
            << u"Form2"_s << 2 << keypad << true << false;
        QTest::newRow("new file: text box, Enter does nothing")
            << u"Form3"_s << 0 << enter << false << false;
        QTest::newRow("new file: text box, keypad Enter does nothing")
            << u"Form3"_s << 0 << keypad << false << false;
        QTest::newRow("new file: OK, Enter names the file")
            << u"Form3"_s << 1 << enter << true << true;
        QTest::newRow("new file: OK, keypad Enter names the file")
            << u"Form3"_s << 1 << keypad << true << true;
        QTest::newRow("new file: キャンセル, Enter cancels")
            << u"Form3"_s << 2 << enter << true << false;
    }
    void enter_inTheDialogs()
    {
        QFETCH(QString, dialog);
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(bool, closes);
        QFETCH(bool, taken);
        const bool naming = dialog == u"Form3"_s;
        Window w;
        ModalDriver driver;
        QString focused;
        bool closed = false;
        // This runs while the dialog is open and blocks the call that opened it. It only records
        // what it sees, and the checks follow once that call has returned.
        driver.expectDialog(dialog, [&](QWidget *shown) {
            QTest::keyClicks(shown->findChild<QLineEdit *>(u"Text1"_s),
                             naming ? u"new.dat"_s : u"XY"_s);
            for (int i = 0; i < tabs; ++i)
                QTest::keyClick(shown->focusWidget(), Qt::Key_Tab);
            focused = shown->focusWidget()->objectName();
            // The keypad's Enter is sent with the keypad modifier, as a real keyboard sends it.
            QTest::keyClick(shown->focusWidget(), Qt::Key(key),
                            key == int(Qt::Key_Enter) ? Qt::KeypadModifier : Qt::NoModifier);
            closed = !shown->isVisible();
            // A dialog that Enter left open is cancelled here, as otherwise the call that opened
            // it would not return. As closed was read before this, the click does not affect the
            // result.
            if (!closed)
                shown->findChild<QPushButton *>(u"Command2"_s)->click();
        });
        driver.closeUnexpected();
        if (naming)
            w.action(u"mnuNewDic"_s)->trigger();
        else
            w.registerEntry();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(focused, QStringList({u"Text1"_s, u"Command1"_s, u"Command2"_s}).at(tabs));
        QCOMPARE(closed, closes);
        // Naming a file shows in the name of the current user data, registering in the file on
        // disk: as long as nothing is registered, there is none.
        if (naming)
            QCOMPARE(w.form->userData().name() == u"new.dat"_s, taken);
        else
            QCOMPARE(w.userDataBytes() != NoFile, taken);
    }

    // The Enter that commits a conversion belongs to the input method; the text it
    // commits is what a later Enter registers.
    void inputMethodEnter_commitsWithoutRegistering()
    {
        Window w;
        ModalDriver driver;
        QByteArray beforeCommit;
        // It starts as false, so the test also fails if the function below is not reached.
        bool openAfterConversionEnter = false;
        QStringList boxesWhileConverting;
        driver.expectDialog(u"Form2"_s, [&](QWidget *dialog) {
            // A message box the Enter would bring up runs inside this answer.
            ModalDriver nested;
            nested.closeUnexpected();
            auto *box = dialog->findChild<QLineEdit *>(u"Text1"_s);
            box->setFocus();
            // The event has a preedit text but no commit string: the conversion is under way and
            // the box itself still holds nothing new.
            QInputMethodEvent converting(u"かおもじ"_s, {});
            QCoreApplication::sendEvent(box, &converting);
            QTest::keyClick(box, Qt::Key_Return);
            // Half of the emoticon is committed while the other half is still being converted. The
            // box now has text of its own, so an Enter taken as a registration would save "(＾"
            // alone.
            QInputMethodEvent partlyCommitted(u"ｖ＾)"_s, {});
            partlyCommitted.setCommitString(u"(＾"_s);
            QCoreApplication::sendEvent(box, &partlyCommitted);
            QTest::keyClick(box, Qt::Key_Enter);
            openAfterConversionEnter = dialog->isVisible();
            boxesWhileConverting = nested.unexpected();
            // With no preedit text left the conversion is over, and the box holds "(＾" and "ｖ＾)"
            // joined together.
            QInputMethodEvent committed;
            committed.setCommitString(u"ｖ＾)"_s);
            QCoreApplication::sendEvent(box, &committed);
            // This is read before the last Enter, as proof that neither of the two earlier ones
            // wrote the file.
            beforeCommit = w.userDataBytes();

            QTest::keyClick(box, Qt::Key_Return);
        });
        driver.closeUnexpected();
        w.registerEntry();
        QVERIFY_DRIVEN(driver);
        QVERIFY2(boxesWhileConverting.isEmpty(), qPrintable(boxesWhileConverting.join(u'\n')));
        QVERIFY(openAfterConversionEnter);
        QCOMPARE(beforeCommit, NoFile);
        // The list must hold this one entry, so a half saved earlier would show as well.
        QCOMPARE(entriesOnDisk(w.userDataPath()), QStringList{u"(＾ｖ＾)"_s});
    }
};

// These tests need widgets and a clipboard, so a full QApplication is set up.
QTEST_MAIN(tst_Keyboard)
#include "tst_Keyboard.moc"
