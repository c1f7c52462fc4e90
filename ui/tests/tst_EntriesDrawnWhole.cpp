#include "Catalogue.h"
#include "DisplaySize.h"
#include "MainWindowFixture.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyleOptionComboBox>

#include <cmath>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

enum class Where { Popup, ClosedList };

const char *sizeItem(DisplaySize size)
{
    switch (size) {
    case DisplaySize::Large:
        return "mnuUp";
    case DisplaySize::Small:
        return "mnuDown";
    case DisplaySize::Regular:
        break;
    }
    return "mnuNormal";
}

QString sizeCaption(DisplaySize size)
{
    switch (size) {
    case DisplaySize::Large:
        return u"大きく"_s;
    case DisplaySize::Small:
        return u"小さく"_s;
    case DisplaySize::Regular:
        break;
    }
    return u"ふつう"_s;
}

// First and last pixel row and column that differ from the ground; none when empty.
struct Ink {
    int top = 0;
    int bottom = -1;
    int left = 0;
    int right = -1;
    int height() const { return bottom - top + 1; }
    int width() const { return right - left + 1; }
};

template <class IsInk>
Ink inkIn(const QRect &area, IsInk isInk)
{
    Ink ink{area.bottom() + 1, area.top() - 1, area.right() + 1, area.left() - 1};
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!isInk(x, y))
                continue;
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    }
    return ink;
}

QString describe(const Ink &ink)
{
    return u"%1 rows (%2..%3) x %4 columns (%5..%6)"_s.arg(ink.height())
        .arg(ink.top)
        .arg(ink.bottom)
        .arg(ink.width())
        .arg(ink.left)
        .arg(ink.right);
}

// What the text needs of a plain QPainter: where it goes, and how far it is seen.
struct Plain {
    QFont font;
    QColor pen;
    QColor ground;
    // Only so much from where the text starts, as a box cuts it off there.
    qreal visible = std::numeric_limits<qreal>::infinity();
};

// The text as a plain QPainter draws it, with room all round, on the screen's pixels.
Ink plainInk(const QString &text, const Plain &plain, qreal ratio)
{
    const QFontMetrics metrics(plain.font);
    const int room = 2 * metrics.height();
    QImage image(QSize(metrics.horizontalAdvance(text) + 2 * room, 2 * room) * ratio,
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(plain.ground);
    QPainter painter(&image);
    painter.setFont(plain.font);
    painter.setPen(plain.pen);
    painter.drawText(QPointF(room, room), text);
    painter.end();
    const QRgb ground = plain.ground.rgb();
    QRect area = image.rect();
    if (std::isfinite(plain.visible))
        area.setRight(std::min(area.right(), int(std::ceil((room + plain.visible) * ratio)) - 1));
    return inkIn(area, [&](int x, int y) { return image.pixel(x, y) != ground; });
}

// A widget's rectangle on the screen's pixels, from the first it touches to the last.
QRect onScreen(const QRect &rect, qreal ratio)
{
    return QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio).toAlignedRect();
}

QImage grabbed(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

Q_DECLARE_METATYPE(Where)
Q_DECLARE_METATYPE(DisplaySize)

// Every built-in emoticon drawn whole in the list's popup and in the closed list at each
// display size: its ink spans exactly the pixel rows of the same text drawn by a plain
// QPainter in the same font into an image with room all round, and its columns give or
// take one for sub-pixel placement. A glyph cut at a row's edge, or left out, shows as
// rows short; one of the row next door as rows too many. Run at the screen's scale 1 and
// again at 2; tst_LocaleLook draws the popup the same in both locales.
class tst_EntriesDrawnWhole : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_window = std::make_unique<MainWindowFixture>(); }
    void cleanupTestCase() { m_window.reset(); }

    void everyEntry_drawnWhole_data()
    {
        QTest::addColumn<Where>("where");
        QTest::addColumn<DisplaySize>("size");
        QTest::addColumn<int>("genre");
        QTest::addColumn<int>("row");
        const auto addRows = [](Where where, DisplaySize size, const QString &place) {
            for (const int genre : Catalogue::genreButtons()) {
                const QStringList entries = Catalogue::genreList(genre);
                for (int row = 0; row < entries.size(); ++row) {
                    const QString name =
                        u"%1 Option%2 row %3 %4"_s.arg(place).arg(genre).arg(row + 1).arg(
                            entries.at(row));
                    QTest::newRow(name.toUtf8().constData()) << where << size << genre << row;
                }
            }
        };
        for (const DisplaySize size :
             {DisplaySize::Large, DisplaySize::Regular, DisplaySize::Small}) {
            addRows(Where::Popup, size, u"popup "_s + sizeCaption(size));
            addRows(Where::ClosedList, size, u"closed list "_s + sizeCaption(size));
        }
    }
    void everyEntry_drawnWhole()
    {
        QFETCH(Where, where);
        QFETCH(DisplaySize, size);
        QFETCH(int, genre);
        QFETCH(int, row);
        show(where, size, genre);
        const QString text = Catalogue::genreList(genre).at(row);
        Ink drawn;
        Ink plain;
        if (where == Where::Popup)
            inPopup(text, row, drawn, plain);
        else
            inClosedList(text, row, drawn, plain);
        QVERIFY2(drawn.height() > 0, "nothing drawn");
        const QString seen = u"drawn %1, plain %2"_s.arg(describe(drawn), describe(plain));
        QVERIFY2(drawn.height() == plain.height(), qPrintable(seen));
        QVERIFY2(std::abs(drawn.width() - plain.width()) <= 1, qPrintable(seen));
    }

private:
    // Brings the list to that size and genre, the popup open for its rows; it stays open
    // from row to row.
    void show(Where where, DisplaySize size, int genre)
    {
        QComboBox *list = m_window->list();
        if (m_shown && where == m_where && size == m_size && genre == m_genre)
            return;
        list->hidePopup();
        QTRY_VERIFY(!list->view()->isVisible());
        m_window->action(QString::fromLatin1(sizeItem(size)))->trigger();
        m_window->button(genre)->click();
        if (where == Where::Popup) {
            list->showPopup();
            QTRY_VERIFY(list->view()->isVisible());
            // No row highlighted: each is drawn on the list's plain ground.
            list->view()->selectionModel()->clear();
            list->view()->setCurrentIndex(QModelIndex());
        } else {
            list->setCurrentIndex(-1);
            m_empty = grabbed(list);
        }
        m_where = where;
        m_size = size;
        m_genre = genre;
        m_shown = true;
    }

    void inPopup(const QString &text, int row, Ink &drawn, Ink &plain)
    {
        QAbstractItemView *view = m_window->list()->view();
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        const QImage image = grabbed(view->viewport());
        const qreal ratio = image.devicePixelRatio();
        // Only the row's own rectangle: what runs past it is cut or lands on a neighbour.
        const QRect area = onScreen(view->visualRect(index), ratio) & image.rect();
        // Each line of pixels against its own end, past the text.
        drawn = inkIn(area, [&](int x, int y) {
            return image.pixel(x, y) != image.pixel(area.right(), y);
        });
        plain = plainInk(text,
                         {view->font(), view->palette().color(QPalette::Text),
                          QColor(image.pixel(area.right(), area.center().y()))},
                         ratio);
    }

    void inClosedList(const QString &text, int row, Ink &drawn, Ink &plain)
    {
        QComboBox *list = m_window->list();
        list->setCurrentIndex(row);
        const QImage image = grabbed(list);
        const qreal ratio = image.devicePixelRatio();
        QStyleOptionComboBox option;
        option.initFrom(list);
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, list);
        const QRect area = onScreen(field, ratio) & image.rect();
        drawn = inkIn(area, [&](int x, int y) { return image.pixel(x, y) != m_empty.pixel(x, y); });
        // The label is a pixel narrower than the field on either side, and cut off there.
        Plain how{list->font(), list->palette().color(QPalette::ButtonText),
                  QColor(image.pixel(area.right(), area.center().y()))};
        how.visible = field.width() - 2;
        plain = plainInk(text, how, ratio);
    }

    std::unique_ptr<MainWindowFixture> m_window;
    Where m_where = Where::Popup;
    DisplaySize m_size = DisplaySize::Regular;
    int m_genre = 0;
    bool m_shown = false;
    QImage m_empty;
};

QTEST_MAIN(tst_EntriesDrawnWhole)
#include "tst_EntriesDrawnWhole.moc"
