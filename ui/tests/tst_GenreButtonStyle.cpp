/*
 * Draws the same push button twice, once from a style sheet and once through GenreButtonStyle, and
 * requires the two images to be equal pixel for pixel. Each data row sets one combination of
 * checked, focused and held down. Both buttons share a window, text and size, so the drawing is
 * the only thing that can differ.
 */
#include "GenreButtonStyle.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// The genre buttons are drawn by a style, in place of the style sheet they had at first;
// the style sheet's rendering is the reference for how they look in every state.
class tst_GenreButtonStyle : public QObject
{
    Q_OBJECT

private slots:
    void states_lookAsTheStyleSheetDrewThem_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("down");
        QTest::newRow("raised") << false << false << false;
        QTest::newRow("pressed in") << true << false << false;
        QTest::newRow("focused") << false << true << false;
        QTest::newRow("pressed in and focused") << true << true << false;
        QTest::newRow("held down by the mouse") << false << false << true;
    }
    void states_lookAsTheStyleSheetDrewThem()
    {
        QFETCH(bool, checked);
        QFETCH(bool, focused);
        QFETCH(bool, down);

        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *sheet = new QPushButton(u"無表情"_s, &window);
        auto *styled = new QPushButton(u"無表情"_s, &window);
        sheet->setStyleSheet(
            u"QPushButton { background-color: #C0C0FF; color: black; border: 1px solid #7070A0;"
            " border-radius: 0px; padding: 0px; }"
            " QPushButton:checked { border: 2px inset #404070; background-color: #C0C0FF; }"
            " QPushButton:focus { outline: 1px dotted black; }"_s);
        // QWidget::setStyle does not take ownership of the style, so instance() has to outlive the
        // button.
        styled->setStyle(GenreButtonStyle::instance());
        for (QPushButton *button : {sheet, styled}) {
            button->setFixedSize(49, 25);
            button->setCheckable(true);
            layout->addWidget(button);
        }
        window.show();
        // A widget has the keyboard focus only in an active window; without this wait the focused
        // rows could fail at hasFocus().
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QImage images[2];
        QPushButton *buttons[2] = {sheet, styled};
        // One button at a time is set up and grabbed, because only one widget can hold the focus:
        // focusing the second takes it from the first.
        for (int i = 0; i < 2; ++i) {
            buttons[i]->setChecked(checked);
            buttons[i]->setDown(down);
            if (focused)
                buttons[i]->setFocus();
            else
                window.setFocus();
            // Makes sure the state was reached, or two equally unfocused buttons would pass a
            // focused row.
            QCOMPARE(buttons[i]->hasFocus(), focused);
            // One common format without alpha, so that the comparison is about visible colours
            // alone.
            images[i] = buttons[i]->grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
        QCOMPARE(images[1], images[0]);
    }
};

QTEST_MAIN(tst_GenreButtonStyle)
#include "tst_GenreButtonStyle.moc"
