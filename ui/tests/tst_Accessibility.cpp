#include "AboutBox.h"
#include "MainWindowFixture.h"
#include "NewFileDialog.h"
#include "RegisterDialog.h"
#include "Version.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// What a screen reader is told: the names, roles, states and actions that the controls'
// accessible interfaces give, as Qt hands them to AT-SPI.
class tst_Accessibility : public QObject
{
    Q_OBJECT

private:
    using Window = MainWindowFixture;

    static QAccessibleInterface *accessible(QObject *object)
    {
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object);
        if (!interface)
            qFatal("no accessible interface");
        return interface;
    }
    static QString name(QObject *object) { return accessible(object)->text(QAccessible::Name); }
    static void act(QObject *object, const QString &action)
    {
        QAccessibleActionInterface *actions = accessible(object)->actionInterface();
        QVERIFY(actions);
        QVERIFY2(actions->actionNames().contains(action),
                 qPrintable(actions->actionNames().join(u' ')));
        actions->doAction(action);
    }

private slots:
    void namesAndRoles_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        const auto row = [](const char *what, const QString &window, const QString &control,
                            const QString &name, QAccessible::Role role) {
            QTest::newRow(what) << window << control << name << int(role);
        };
        row("the list", u"Form1"_s, u"Combo1"_s, u"顔文字の一覧"_s, QAccessible::ComboBox);
        row("the half-width box", u"Form1"_s, u"Check1"_s, u"全角を半角に変換する"_s,
            QAccessible::CheckBox);
        row("the group", u"Form1"_s, u"Frame1"_s, u"ジャンル選択"_s, QAccessible::Grouping);
        row("a genre", u"Form1"_s, u"Option1"_s, u"笑い"_s, QAccessible::RadioButton);
        row("a genre in its own font", u"Form1"_s, u"Option11"_s, u"バイバイ"_s,
            QAccessible::RadioButton);
        row("the user's genre", u"Form1"_s, u"Option9"_s, u"ユーザーデータ"_s,
            QAccessible::RadioButton);
        row("exit", u"Form1"_s, u"Option10"_s, u"終了"_s, QAccessible::Button);
        row("the focus sink before any copy", u"Form1"_s, u"Text1"_s,
            u"コピーした顔文字はありません"_s, QAccessible::EditableText);
        row("the register dialog's text box", u"Form2"_s, u"Text1"_s, u"登録する顔文字"_s,
            QAccessible::EditableText);
        row("the register button", u"Form2"_s, u"Command1"_s, u"登録"_s, QAccessible::Button);
        row("the new-file dialog's text box", u"Form3"_s, u"Text1"_s, u"ファイル名"_s,
            QAccessible::EditableText);
        row("the About box's button", u"frmAbout"_s, u"cmdOK"_s, u"OK"_s, QAccessible::Button);
    }
    void namesAndRoles()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(int, role);
        Window w;
        std::unique_ptr<QWidget> dialog;
        if (window == u"Form2"_s)
            dialog = std::make_unique<RegisterDialog>([](const QString &) { return Result::ok(); });
        else if (window == u"Form3"_s)
            dialog = std::make_unique<NewFileDialog>([](const QString &) { return Result::ok(); });
        else if (window == u"frmAbout"_s)
            dialog = std::make_unique<AboutBox>();
        QWidget *top = dialog ? dialog.get() : w.form.get();
        QCOMPARE(top->objectName(), window);
        QWidget *widget = top->findChild<QWidget *>(control);
        QVERIFY(widget);
        QCOMPARE(tst_Accessibility::name(widget), name);
        QCOMPARE(int(accessible(widget)->role()), role);
    }

    void genreButtons_checkedWhileTheirGenreShows()
    {
        Window w;
        // The options that are checkable and those that are checked.
        const auto options = [&w](bool checked) {
            QList<int> numbers;
            for (int n = 1; n <= 17; ++n) {
                const QAccessible::State state = accessible(w.button(n))->state();
                if (checked ? bool(state.checked) : bool(state.checkable))
                    numbers << n;
            }
            return numbers;
        };
        QCOMPARE(options(false),
                 (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17}));
        QCOMPARE(options(true), QList<int>{});
        w.showGenre(12);
        QCOMPARE(options(true), QList<int>{12});
        w.showGenre(3);
        QCOMPARE(options(true), QList<int>{3});
    }

    void displaySizes_checkableItemsOneChecked()
    {
        Window w;
        QAccessibleInterface *menu = accessible(w.find<QMenu>(u"mnuDisplay"_s));
        // Each item as "name", "name*" when checked, "!" when not a checkable menu item.
        const auto items = [menu] {
            QStringList seen;
            for (int i = 0; i < menu->childCount(); ++i) {
                QAccessibleInterface *item = menu->child(i);
                const bool checkableItem =
                    item->role() == QAccessible::MenuItem && item->state().checkable;
                seen << item->text(QAccessible::Name) + (checkableItem ? QString() : u"!"_s)
                        + (item->state().checked ? u"*"_s : QString());
            }
            return seen;
        };
        QCOMPARE(items(), (QStringList{u"大きく"_s, u"ふつう*"_s, u"小さく"_s}));
        w.action(u"mnuUp"_s)->trigger();
        QCOMPARE(items(), (QStringList{u"大きく*"_s, u"ふつう"_s, u"小さく"_s}));
    }

    // The name the focus sink has when the focus lands on it, which is when a screen
    // reader reads it.
    void focusSink_namedAfterTheCopy_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("halfWidth");
        QTest::addColumn<QString>("name");
        QTest::newRow("as listed") << 14 << false << u"「（●＾＾●）」をコピーしました"_s;
        QTest::newRow("as converted") << 14 << true << u"「(●^^●)」をコピーしました"_s;
        QTest::newRow("leading space kept") << 31 << false << u"「 ＼(^^＼)」をコピーしました"_s;
        QTest::newRow("nothing chosen, nothing copied")
            << 0 << false << u"コピーした顔文字はありません"_s;
    }
    void focusSink_namedAfterTheCopy()
    {
        QFETCH(int, row);
        QFETCH(bool, halfWidth);
        QFETCH(QString, name);
        Window w;
        auto *sink = w.find<QLineEdit>(u"Text1"_s);
        w.showGenre(1);
        w.find<QCheckBox>(u"Check1"_s)->setChecked(halfWidth);
        w.list()->setFocus();
        QString nameOnArrival;
        connect(qApp, &QApplication::focusChanged, sink, [&](QWidget *, QWidget *now) {
            if (now == sink)
                nameOnArrival = tst_Accessibility::name(sink);
        });
        w.list()->setCurrentIndex(row - 1);
        emit w.list()->activated(row - 1);
        QCOMPARE(nameOnArrival, name);
        if (row > 0)
            QCOMPARE(u"「"_s + QGuiApplication::clipboard()->text() + u"」をコピーしました"_s,
                     name);
    }

    // Press and toggle, what a screen reader or a switch device uses, each do what a
    // click does.
    void genreButtonActions_doWhatAClickDoes_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("action");
        QTest::newRow("toggle shows a genre") << 12 << QAccessibleActionInterface::toggleAction();
        QTest::newRow("press shows a genre") << 12 << QAccessibleActionInterface::pressAction();
        QTest::newRow("toggle shows the user's genre")
            << 9 << QAccessibleActionInterface::toggleAction();
        QTest::newRow("press on exit ends") << 10 << QAccessibleActionInterface::pressAction();
    }
    void genreButtonActions_doWhatAClickDoes()
    {
        QFETCH(int, button);
        QFETCH(QString, action);
        Window w;
        w.writeUserData("(^^)\r\n(--)\r\n");
        act(w.button(button), action);
        if (button == 10) {
            QTRY_VERIFY(!w.form->isVisible());
            return;
        }
        QTRY_VERIFY(w.list()->count() > 0);
        QCOMPARE(w.list()->count(), button == 9 ? 2 : 5);
        QVERIFY(w.button(button)->isChecked());
        QVERIFY(w.focusInSink());
    }

    void otherControlActions_doWhatAClickDoes()
    {
        Window w;
        auto *halfWidth = w.find<QCheckBox>(u"Check1"_s);
        act(halfWidth, QAccessibleActionInterface::toggleAction());
        QVERIFY(halfWidth->isChecked());
        w.showGenre(12);
        act(w.list(), QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(w.list()->view()->isVisible());
        w.list()->hidePopup();
    }

    void aboutBox_creditsInItsAccessibleText()
    {
        AboutBox box;
        const QString text = accessible(&box)->text(QAccessible::Description);
        const QString version = u"かおぴた Ver"_s + QString::number(Version::Major) + u'.'
            + QString::number(Version::Minor);
        QCOMPARE(text.split(u'\n'),
                 (QStringList{version, u"(C) 2026 Kaopita Project"_s, u"Kaopita Project"_s,
                              u"E-Mail: kaopita@example.org"_s,
                              u"URL: https://kaopita.example.org/"_s}));
        QCOMPARE(name(box.findChild<QWidget *>(u"Picture1"_s)), text);
    }
};

QTEST_MAIN(tst_Accessibility)
#include "tst_Accessibility.moc"
