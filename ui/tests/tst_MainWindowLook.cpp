/*
 * Runs the real main window and checks what it paints and what it calls its user data file. Each
 * test builds its own Window on an empty temporary folder, finds controls by object name, and
 * compares either grabbed pixels or the text, tooltip and accessible name of a control. The window
 * font is applied once beforehand, because whether a name is cut depends on its width in that
 * font.
 */
#include "MainWindow.h"
#include "WindowFont.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// What the main window paints, in the window font, as the program runs it.
class tst_MainWindowLook : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the form goes while its folder still exists. Keep
    // folder declared first.
    struct Window {
        QTemporaryDir folder;
        std::unique_ptr<MainWindow> form;

        Window()
        {
            form = std::make_unique<MainWindow>(ProgramPaths(folder.path()));
            form->load();
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        }
        template<class T> T *find(const QString &name) const { return form->findChild<T *>(name); }
    };

private slots:
    void initTestCase()
    {
        WindowFont::applyToApplication();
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
        // The guard puts the style back even when a QVERIFY returns early. The Window is declared
        // after it, so it is destroyed before the style changes back.
        auto restore = qScopeGuard([&] { QApplication::setStyle(before); });

        Window w;
        auto *box = w.find<QCheckBox>(u"Check1"_s);
        QVERIFY(box);
        // RGB32 makes every pixel opaque, which lets the exact comparisons with qRgb() values
        // below work.
        const QImage image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = image.devicePixelRatio();

        // The caption's box, right of the indicator, in the image's pixels.
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect caption = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        // Style rectangles are in logical pixels and the image is in device pixels. At ratio 2, a
        // caption at x 20 and 60 wide covers image columns 40 to 159.
        const QRect area(caption.topLeft() * ratio, caption.size() * ratio);
        QVERIFY(!area.isEmpty());

        const QRgb window = qRgb(0xFF, 0xC0, 0x80);
        const QRgb button = box->palette().color(QPalette::Button).rgb();
        int windowPixels = 0, buttonPixels = 0;
        for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y) {
            for (int x = area.left(); x <= area.right() && x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                windowPixels += pixel == window;
                // A style whose button colour equals the window colour counts no button pixels;
                // otherwise the correct ground would fail the check.
                buttonPixels += pixel == button && button != window;
            }
        }
        // Most of the box is ground; the rest is the caption's ink.
        QVERIFY2(windowPixels > area.width() * area.height() / 2,
                 qPrintable(u"%1 of %2 pixels #FFC080"_s.arg(windowPixels).arg(area.width() * area.height())));
        QCOMPARE(buttonPixels, 0);
    }

    void userDataButton_longNameElidedWholeInTooltip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("elided");
        QTest::newRow("shortName_shownWhole") << u"user.dat"_s << u"user.dat"_s << false;
        // The expected text stays empty because the elided branch does not read it: where the cut
        // falls depends on the font.
        QTest::newRow("longName_elided") << u"お気に入りの顔文字コレクション.dat"_s << QString() << true;
        // A single ampersand in button text marks a shortcut key, so the button's text must hold
        // two for one to be seen.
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
            // Without its last character, the ellipsis, the caption must be an unchanged beginning
            // of the name.
            QVERIFY(name.startsWith(button->text().chopped(1)));
            QCOMPARE(button->toolTip(), name);
            // It fits inside the border of the button pressed in.
            QVERIFY(QFontMetrics(button->font()).horizontalAdvance(button->text()) <= button->width() - 4);
        } else {
            QCOMPARE(button->text(), shown);
            QCOMPARE(button->toolTip(), QString());
        }
        // The accessible name is the raw name: a&b.dat here, though the button's text is a&&b.dat.
        QCOMPARE(button->accessibleName(), name);
        // The menus have room for the whole name.
        QCOMPARE(w.find<QAction>(u"mnuReg"_s)->text(), name + u"への新規登録"_s);
        QCOMPARE(w.find<QAction>(u"mnuEditData"_s)->text(), name + u"を直接編集する"_s);

        // Pressed in, the button shows the same caption.
        button->setChecked(true);
        QCOMPARE(button->toolTip(), elided ? name : QString());
    }

    // A name set before the window font changes is fitted again in the new font.
    void userDataButton_fittedAgainInAnotherFont()
    {
        Window w;
        auto *button = w.find<QPushButton>(u"Option9"_s);
        const QString name = u"顔文字コレクション.dat"_s;
        w.form->switchUserData(name);
        QFont large = button->font();
        large.setPointSize(large.pointSize() * 2);
        button->setFont(large);
        QVERIFY2(button->text().endsWith(u'…'), qPrintable(button->text()));
        // Getting the whole name back in a small font, with no second switchUserData(), shows that
        // the fitting starts from the full name and not from the caption already cut.
        button->setFont(WindowFont::proportionalGothic(5));
        QCOMPARE(button->text(), name);
    }
};

QTEST_MAIN(tst_MainWindowLook)
#include "tst_MainWindowLook.moc"
