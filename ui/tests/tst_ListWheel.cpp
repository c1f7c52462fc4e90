#include "MainWindowFixture.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QScrollBar>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// Notches of the mouse wheel turned towards the user over the widget.
void turnWheel(QWidget *widget, int notches)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

} // namespace

// The wheel over the list neither chooses nor copies: over the closed list it does nothing,
// in the open one it scrolls the entries.
class tst_ListWheel : public QObject
{
    Q_OBJECT

private slots:
    void closedList_wheelChoosesAndCopiesNothing_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::newRow("noChoice") << -1;
        QTest::newRow("entryChosen") << 3;
    }
    void closedList_wheelChoosesAndCopiesNothing()
    {
        QFETCH(int, chosen);
        MainWindowFixture w;
        w.showGenre(1);
        w.select(chosen);
        QGuiApplication::clipboard()->setText(u"before"_s);
        turnWheel(w.list(), 3);
        QCOMPARE(w.list()->currentIndex(), chosen);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);
    }

    void openList_wheelScrollsWithoutChoosing()
    {
        MainWindowFixture w;
        w.showGenre(1);
        QGuiApplication::clipboard()->setText(u"before"_s);
        w.list()->showPopup();
        QAbstractItemView *view = w.list()->view();
        QTRY_VERIFY(view->isVisible());
        QScrollBar *bar = view->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        const int top = bar->value();
        turnWheel(view->viewport(), 3);
        QTRY_VERIFY(bar->value() > top);
        w.list()->hidePopup();
        QCOMPARE(w.list()->currentIndex(), -1);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);
    }
};

QTEST_MAIN(tst_ListWheel)
#include "tst_ListWheel.moc"
