#include "Catalogue.h"
#include "MainWindowFixture.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>

using namespace Qt::StringLiterals;

// The main window with the real widgets, in a program folder of its own.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private:
    using Window = MainWindowFixture;

    static QStringList menuItems(QMenu *menu)
    {
        QStringList names;
        for (QAction *action : menu->actions())
            names << (action->isSeparator() ? u"-"_s
                                            : action->objectName() + u'=' + action->text());
        return names;
    }

private slots:
    void startState_fixedWindowEmptyListNothingChosen()
    {
        Window w;
        QCOMPARE(w.form->windowTitle(), u"かおぴた"_s);
        QCOMPARE(w.form->centralWidget()->size(), QSize(307, 170));
        QCOMPARE(w.form->minimumSize(), w.form->maximumSize());
        QVERIFY(!(w.form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w.list()->count(), 0);
        QCOMPARE(w.list()->currentIndex(), -1);
        QVERIFY(!w.list()->isEditable());
        QCOMPARE(w.list()->font().pointSize(), 12);
        QVERIFY(!w.find<QCheckBox>(u"Check1"_s)->isChecked());
        for (int n = 1; n <= 17; ++n)
            QVERIFY2(!w.button(n)->isChecked(), qPrintable(w.button(n)->objectName()));
        QVERIFY(w.action(u"mnuNormal"_s)->isChecked());
        QVERIFY(!w.action(u"mnuUp"_s)->isChecked());
        QVERIFY(!w.action(u"mnuDown"_s)->isChecked());
        QVERIFY(!w.action(u"mnuDel"_s)->isEnabled());
        QVERIFY(!w.action(u"mnuEditData"_s)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w.list());
    }

    void menus_holdTheirItemsInOrder()
    {
        Window w;
        QStringList titles;
        for (QAction *action : w.form->menuBar()->actions())
            titles << action->menu()->objectName() + u'=' + action->text();
        QCOMPARE(titles, (QStringList{u"mnuFile=ﾌｧｲﾙ"_s, u"mnuEdit=編集"_s, u"mnuHelp=ﾍﾙﾌﾟ"_s}));
        QCOMPARE(menuItems(w.find<QMenu>(u"mnuFile"_s)),
                 (QStringList{u"mnuNewDic=新しいユーザーデータファイルを作る"_s,
                              u"mnuFileSelect=ユーザーデータファイルの選択"_s,
                              u"mnuExportDictionary=IME の辞書に書き出す..."_s, u"=表示"_s, u"-"_s,
                              u"mnuExit=終了"_s}));
        QCOMPARE(menuItems(w.find<QMenu>(u"mnuDisplay"_s)),
                 (QStringList{u"mnuUp=大きく"_s, u"mnuNormal=ふつう"_s, u"mnuDown=小さく"_s}));
        QCOMPARE(menuItems(w.find<QMenu>(u"mnuEdit"_s)),
                 (QStringList{u"mnuReg=ユーザーデータへの新規登録"_s,
                              u"mnuDel=選択されたユーザーデータの削除"_s, u"-"_s,
                              u"mnuEditData=ユーザーデータを直接編集する"_s}));
        QCOMPARE(menuItems(w.find<QMenu>(u"mnuHelp"_s)),
                 (QStringList{u"ShowHelp=ﾍﾙﾌﾟ"_s, u"-"_s, u"ShowAbout=ﾊﾞｰｼﾞｮﾝ情報"_s}));
    }

    void controls_arePlacedInTwips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("geometry");
        // Pixels at 15 twips each; genre buttons relative to the frame.
        QTest::newRow("Check1") << u"Check1"_s << u"全角を半角に変換する"_s
                                << QRect(160, 40, 137, 12);
        QTest::newRow("Frame1") << u"Frame1"_s << u"ジャンル選択"_s << QRect(0, 56, 305, 113);
        QTest::newRow("Option1 top left") << u"Option1"_s << u"笑い"_s << QRect(8, 16, 49, 25);
        QTest::newRow("Option14 top right")
            << u"Option14"_s << u"ことば"_s << QRect(248, 16, 49, 25);
        QTest::newRow("Option13 middle") << u"Option13"_s << u"ふぅ～"_s << QRect(152, 48, 49, 25);
        QTest::newRow("Option9 double width")
            << u"Option9"_s << u"ユーザーデータ"_s << QRect(152, 80, 97, 25);
        QTest::newRow("Option10 bottom right")
            << u"Option10"_s << u"終了"_s << QRect(248, 80, 49, 25);
        QTest::newRow("Text1 below the client area")
            << u"Text1"_s << QString() << QRect(32, 208, 209, 18);
    }
    void controls_arePlacedInTwips()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, geometry);
        Window w;
        auto *widget = w.find<QWidget>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
        QVERIFY(widget->isVisible());
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            QCOMPARE(button->text(), caption);
        if (auto *frame = qobject_cast<QGroupBox *>(widget))
            QCOMPARE(frame->title(), caption);
    }

    void list_isPlacedInTwipsAndFollowsItsFont()
    {
        Window w;
        QCOMPARE(w.list()->x(), 8);
        QCOMPARE(w.list()->y(), 8);
        QCOMPARE(w.list()->width(), 297);
        QCOMPARE(w.list()->height(), w.list()->sizeHint().height());
    }

    void colours_showAsGiven()
    {
        Window w;
        const QImage client = w.form->centralWidget()->grab().toImage();
        QCOMPARE(client.pixelColor(300, 45), QColor(0xFF, 0xC0, 0x80));
        // Inside Option1, away from its caption and border.
        const QImage button = w.button(1)->grab().toImage();
        QCOMPARE(button.pixelColor(4, 4), QColor(0xC0, 0xC0, 0xFF));
    }

    void tabOrder_runsFromTheListThroughEveryButton()
    {
        Window w;
        QStringList order;
        QWidget *widget = w.list();
        for (int i = 0; i < 20; ++i) {
            order << widget->objectName();
            widget = widget->nextInFocusChain();
            while (widget->focusPolicy() == Qt::NoFocus || !widget->objectName().size())
                widget = widget->nextInFocusChain();
        }
        QCOMPARE(order, (QStringList{u"Combo1"_s,   u"Option1"_s,  u"Option2"_s,  u"Option3"_s,
                                     u"Option4"_s,  u"Option5"_s,  u"Option6"_s,  u"Option7"_s,
                                     u"Option8"_s,  u"Option9"_s,  u"Option10"_s, u"Text1"_s,
                                     u"Option11"_s, u"Option12"_s, u"Option13"_s, u"Check1"_s,
                                     u"Option14"_s, u"Option15"_s, u"Option16"_s, u"Option17"_s}));
    }

    void genreFill_listsItsEntriesInOrder_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("count");
        const int counts[] = {49, 16, 20, 21, 18, 30, 65, 18, 0, 0, 9, 5, 13, 15, 8, 20, 6};
        for (int button : Catalogue::genreButtons())
            QTest::addRow("Option%d", button) << button << counts[button - 1];
    }
    void genreFill_listsItsEntriesInOrder()
    {
        QFETCH(int, button);
        QFETCH(int, count);
        Window w;
        QTest::mouseClick(w.button(button), Qt::LeftButton);
        QVERIFY(w.button(button)->isChecked());
        QCOMPARE(w.entries(), Catalogue::genreList(button));
        QCOMPARE(w.list()->count(), count);
        QCOMPARE(w.list()->currentIndex(), -1);
        QVERIFY(w.list()->currentText().isEmpty());
        QVERIFY(!w.action(u"mnuDel"_s)->isEnabled());
        QVERIFY(w.focusInSink());
    }

    void genreFill_replacesWhatTheListHeld()
    {
        Window w;
        QTest::mouseClick(w.button(12), Qt::LeftButton);
        QCOMPARE(w.list()->count(), 5);
        QTest::mouseClick(w.button(1), Qt::LeftButton);
        QCOMPARE(w.list()->count(), 49);
        QVERIFY(!w.button(12)->isChecked());
        QTest::mouseClick(w.button(1), Qt::LeftButton);
        QCOMPARE(w.list()->count(), 49);
        QVERIFY(w.button(1)->isChecked());
    }

    void genreFill_disablesDelete()
    {
        Window w;
        w.writeUserData("(^^)\r\n");
        QTest::mouseClick(w.button(9), Qt::LeftButton);
        QVERIFY(w.action(u"mnuDel"_s)->isEnabled());
        QTest::mouseClick(w.button(7), Qt::LeftButton);
        QVERIFY(!w.action(u"mnuDel"_s)->isEnabled());
    }

    void copy_putsTheEntryOnTheClipboard_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("halfWidth");
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("unchanged without the box") << 1 << 14 << false << u"（●＾＾●）"_s;
        QTest::newRow("converted with the box") << 1 << 14 << true << u"(●^^●)"_s;
        QTest::newRow("trailing space kept") << 1 << 9 << false << u"(｀▽´)/ "_s;
        QTest::newRow("leading space kept, katakana narrowed")
            << 11 << 4 << true << u" (^-^)/~ ﾏﾀﾈｯ"_s;
        QTest::newRow("tags are plain text")
            << 17 << 2 << false << u"<font face=wingdings>J</font> スマイリー"_s;
        QTest::newRow("kanji stay") << 12 << 3 << true << u"m( ..)m 反省"_s;
    }
    void copy_putsTheEntryOnTheClipboard()
    {
        QFETCH(int, button);
        QFETCH(int, row);
        QFETCH(bool, halfWidth);
        QFETCH(QString, clipboard);
        Window w;
        QGuiApplication::clipboard()->setText(u"before"_s);
        w.find<QCheckBox>(u"Check1"_s)->setChecked(halfWidth);
        QTest::mouseClick(w.button(button), Qt::LeftButton);
        w.list()->setFocus();
        w.list()->setCurrentIndex(row - 1);
        emit w.list()->activated(row - 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasText());
        QCOMPARE(w.list()->currentIndex(), row - 1);
        QCOMPARE(w.list()->currentText(), Catalogue::genreList(button).at(row - 1));
        QVERIFY(w.focusInSink());
    }

    void copy_byKeyboardInTheList()
    {
        Window w;
        QTest::mouseClick(w.button(12), Qt::LeftButton);
        w.list()->setFocus();
        QTest::keyClick(w.list(), Qt::Key_Down);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"m(_ _)m"_s);
        QVERIFY(w.focusInSink());
    }

    void copy_withNothingChosen_leavesTheClipboard()
    {
        Window w;
        QGuiApplication::clipboard()->setText(u"kept"_s);
        QTest::mouseClick(w.button(1), Qt::LeftButton);
        w.list()->setFocus();
        w.form->listEntryChosen();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"kept"_s);
        QVERIFY(w.focusInSink());
    }

    void copy_checkingTheBoxLater_changesNothing()
    {
        Window w;
        QTest::mouseClick(w.button(1), Qt::LeftButton);
        w.list()->setCurrentIndex(13);
        emit w.list()->activated(13);
        w.find<QCheckBox>(u"Check1"_s)->setChecked(true);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"（●＾＾●）"_s);
    }

    void displaySize_checksOneItemAndSetsTheFont_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("points");
        QTest::newRow("large") << u"mnuUp"_s << 14;
        QTest::newRow("regular") << u"mnuNormal"_s << 12;
        QTest::newRow("small") << u"mnuDown"_s << 8;
    }
    void displaySize_checksOneItemAndSetsTheFont()
    {
        QFETCH(QString, item);
        QFETCH(int, points);
        Window w;
        QTest::mouseClick(w.button(2), Qt::LeftButton);
        w.list()->setCurrentIndex(3);
        const QSize windowSize = w.form->size();
        for (int twice = 0; twice < 2; ++twice) {
            w.action(item)->trigger();
            for (const QString &name : {u"mnuUp"_s, u"mnuNormal"_s, u"mnuDown"_s})
                QCOMPARE(w.action(name)->isChecked(), name == item);
            QCOMPARE(w.list()->font().pointSize(), points);
            QCOMPARE(w.list()->count(), 16);
            QCOMPARE(w.list()->currentIndex(), 3);
            QCOMPARE(w.form->size(), windowSize);
        }
    }

    void exit_byButtonOrMenu_closesAndWritesSettingsOnce_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("genre button") << false;
        QTest::newRow("menu item") << true;
    }
    void exit_byButtonOrMenu_closesAndWritesSettingsOnce()
    {
        QFETCH(bool, byMenu);
        Window w;
        const QString settings = w.path(u"kaopita.ini"_s);
        if (byMenu)
            w.action(u"mnuExit"_s)->trigger();
        else
            QTest::mouseClick(w.button(10), Qt::LeftButton);
        QVERIFY(!w.form->isVisible());
        QVERIFY(QFile::exists(settings));
        QFile::remove(settings);
        w.form->close();
        QVERIFY(!QFile::exists(settings));
    }

    void halfWidthBox_windowColourBehindCaption_data()
    {
        QTest::addColumn<QString>("style");
        for (const QString &key : QStyleFactory::keys())
            QTest::newRow(qPrintable(key)) << key;
    }
    void halfWidthBox_windowColourBehindCaption()
    {
        QFETCH(QString, style);
        const QString before = QApplication::style()->name();
        QApplication::setStyle(style);
        auto restore = qScopeGuard([&] { QApplication::setStyle(before); });

        Window w;
        auto *box = w.find<QCheckBox>(u"Check1"_s);
        QVERIFY(box);
        const QImage image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = image.devicePixelRatio();

        // The caption's box, right of the indicator, in the image's pixels.
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect caption =
            box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        const QRect area(caption.topLeft() * ratio, caption.size() * ratio);
        QVERIFY(!area.isEmpty());

        const QRgb window = qRgb(0xFF, 0xC0, 0x80);
        const QRgb button = box->palette().color(QPalette::Button).rgb();
        int windowPixels = 0, buttonPixels = 0;
        for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y) {
            for (int x = area.left(); x <= area.right() && x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                windowPixels += pixel == window;
                buttonPixels += pixel == button && button != window;
            }
        }
        // Most of the box is ground; the rest is the caption's ink.
        QVERIFY2(windowPixels > area.width() * area.height() / 2,
                 qPrintable(u"%1 of %2 pixels #FFC080"_s.arg(windowPixels)
                                .arg(area.width() * area.height())));
        QCOMPARE(buttonPixels, 0);
    }

    void userDataButton_longNameElidedWholeInTooltip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("elided");
        QTest::newRow("shortName_shownWhole") << u"user.dat"_s << u"user.dat"_s << false;
        QTest::newRow("longName_elided")
            << u"お気に入りの顔文字コレクション.dat"_s << QString() << true;
        QTest::newRow("ampersand_shownAsCharacter") << u"a&b.dat"_s << u"a&&b.dat"_s << false;
    }
    void userDataButton_longNameElidedWholeInTooltip()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QFETCH(bool, elided);
        Window w;
        auto *button = w.find<QPushButton>(u"Option9"_s);
        QVERIFY(button);

        w.form->switchUserData(name);

        if (elided) {
            QVERIFY2(button->text().endsWith(u'…'), qPrintable(button->text()));
            QVERIFY(name.startsWith(button->text().chopped(1)));
            QCOMPARE(button->toolTip(), name);
            // It fits inside the border of the button pressed in.
            QVERIFY(QFontMetrics(button->font()).horizontalAdvance(button->text())
                    <= button->width() - 4);
        } else {
            QCOMPARE(button->text(), shown);
            QCOMPARE(button->toolTip(), QString());
        }
        QCOMPARE(button->accessibleName(), name);
        // The menus have room for the whole name; an "&" in it is doubled there too.
        QString inMenu = name;
        inMenu.replace(u'&', u"&&"_s);
        QCOMPARE(w.find<QAction>(u"mnuReg"_s)->text(), inMenu + u"への新規登録"_s);
        QCOMPARE(w.find<QAction>(u"mnuEditData"_s)->text(), inMenu + u"を直接編集する"_s);

        // Pressed in, the button shows the same caption.
        button->setChecked(true);
        QCOMPARE(button->toolTip(), elided ? name : QString());
    }

    // A name the settings give before the window is first shown is fitted as it shows.
    void userDataButton_nameSetWhileHidden_fittedWhenShown()
    {
        Window w({}, Window::Start::Loaded);
        auto *button = w.find<QPushButton>(u"Option9"_s);
        const QString name = u"お気に入りの顔文字コレクション.dat"_s;
        w.form->switchUserData(name);
        QCOMPARE(button->accessibleName(), name);

        w.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        QVERIFY2(button->text().endsWith(u'…'), qPrintable(button->text()));
        QVERIFY(name.startsWith(button->text().chopped(1)));
        QCOMPARE(button->toolTip(), name);
    }

    // A name set before the window font changes is fitted again in the new font.
    void userDataButton_fittedAgainInAnotherFont()
    {
        Window w;
        auto *button = w.find<QPushButton>(u"Option9"_s);
        const QString name = u"顔文字集.dat"_s;
        w.form->switchUserData(name);
        QCOMPARE(button->text(), name);
        QFont large = button->font();
        large.setPointSize(large.pointSize() * 2);
        button->setFont(large);
        QVERIFY2(button->text().endsWith(u'…'), qPrintable(button->text()));
        QFont small = button->font();
        small.setPointSize(5);
        button->setFont(small);
        QCOMPARE(button->text(), name);
    }
};

QTEST_MAIN(tst_MainWindow)
#include "tst_MainWindow.moc"
