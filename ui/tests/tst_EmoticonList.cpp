#include "EmoticonList.h"

#include <QAbstractItemView>
#include <QStringListModel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Counts how often the entries' text is read, to tell measuring every entry from not.
class CountingModel : public QStringListModel
{
public:
    using QStringListModel::QStringListModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole)
            ++reads;
        return QStringListModel::data(index, role);
    }
    mutable int reads = 0;
};

QStringList numbered(int count, const QString &text)
{
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries << text.arg(i);
    return entries;
}

// Past this many units of rows whose characters depend on their neighbours, such rows are
// no longer laid out whole to be ranked (EmoticonList's budget is 65,536).
QStringList pastWholeLayout(const QString &text)
{
    QStringList entries;
    for (qsizetype units = 0; units < 80000; units += text.size() + 6)
        entries << text.arg(entries.size());
    return entries;
}

} // namespace

class tst_EmoticonList : public QObject
{
    Q_OBJECT

private:
    struct List {
        QWidget window;
        EmoticonList *list = new EmoticonList(&window);
        QStringListModel *entries = new QStringListModel(list);

        explicit List(const QStringList &items)
        {
            list->setModel(entries);
            entries->setStringList(items);
            list->setGeometry(10, 10, 200, list->sizeHint().height());
            window.resize(400, 100);
            window.show();
        }
        // The width every row asks for, each measured the way the view lays it out.
        int widestRowHint() const
        {
            int widest = 0;
            for (int row = 0; row < entries->rowCount(); ++row)
                widest = qMax(widest, list->view()->sizeHintForIndex(entries->index(row)).width());
            return widest;
        }
        // Opens the popup and gives the width its rows get.
        int openedRowWidth()
        {
            list->showPopup();
            const int width = list->view()->viewport()->width();
            list->hidePopup();
            return width;
        }
    };

    // The rows get what the widest needs, but no more unless the box is wider still.
    static void checkPopupFits(List &l)
    {
        const int needed = l.widestRowHint();
        l.list->showPopup();
        QWidget *popup = l.list->view()->window();
        const int rowWidth = l.list->view()->viewport()->width();
        const int popupWidth = popup->width();
        l.list->hidePopup();
        QVERIFY2(rowWidth >= needed,
                 qPrintable(u"rows %1 < needed %2"_s.arg(rowWidth).arg(needed)));
        if (popupWidth > l.list->width())
            QCOMPARE(rowWidth, needed);
        else
            QCOMPARE(popupWidth, l.list->width());
    }

private slots:
    void popup_isAsWideAsTheWidestEntry_data()
    {
        QTest::addColumn<QStringList>("entries");
        const QString wide = u"(T_T) an entry a good deal wider than the box itself"_s;
        QTest::newRow("every entry narrower than the box") << QStringList{u"(^_^)"_s, u"(T_T)"_s};
        QTest::newRow("widest first") << QStringList{wide, u"(^_^)"_s, u"(*^_^*)"_s};
        QTest::newRow("widest last, with a scroll bar")
            << numbered(40, u"(^_^) %1"_s) + QStringList{wide};
        QTest::newRow("widest among many")
            << numbered(500, u"(^o^)/ %1"_s) + QStringList{wide} + numbered(500, u"(>_<) %1"_s);
        // A conjunct is wider than its letters added up one by one, so a line of them can
        // be the widest while a sum ranks it below many others.
        QTest::newRow("conjuncts wider than their letters")
            << numbered(40, u"(^_^) an entry of middling width, somewhat longer %1"_s)
                + QStringList{u"ಠ್ಠ_ಠ್ಠ ಠ್ಠ_ಠ್ಠ ಠ್ಠ_ಠ್ಠ ಠ್ಠ_ಠ್ಠ"_s};
        // Many rows of such characters: each ranked by its clusters, the widest still found
        // wherever it stands, and none wider than needed.
        const QString marks = u"e\u0301\u0323"_s.repeated(60);
        QTest::newRow("marks, the widest after many")
            << pastWholeLayout(u"(%1) "_s + marks) + QStringList{marks + u"a\u0308"_s.repeated(8)};
        QTest::newRow("marks, the widest first")
            << QStringList{marks + u"a\u0308"_s.repeated(8)} + pastWholeLayout(u"(%1) "_s + marks);
        QTest::newRow("marks beside plain rows, a plain one widest")
            << pastWholeLayout(u"%1 "_s + marks) + QStringList{u"(^_^) "_s.repeated(40)};
        const QString emoji = u"😀"_s.repeated(40);
        QTest::newRow("emoji, the widest after many")
            << pastWholeLayout(u"%1 "_s + emoji) + QStringList{emoji + u"😀😀😀"_s};
        QTest::newRow("emoji sequences and flags, drawn narrower than their parts")
            << pastWholeLayout(u"%1 "_s
                               + u"👨\u200D👩\u200D👧🇯🇵👍🏽"_s.repeated(12))
                + QStringList{u"(^_^) wider than any row of sequences? "_s.repeated(4)};
        QTest::newRow("conjuncts, the widest after many")
            << pastWholeLayout(u"%1 "_s + u"ಠ್ಠ_ಠ್ಠ "_s.repeated(20))
                + QStringList{u"ಠ್ಠ_ಠ್ಠ "_s.repeated(22)};
        QTest::newRow("joined letters, the widest after many")
            << pastWholeLayout(u"%1 "_s + u"٩(ﾟдﾟ)۶ مرحبا "_s.repeated(10))
                + QStringList{u"مرحبا "_s.repeated(40)};
        QTest::newRow("jamo, the widest after many")
            << pastWholeLayout(u"%1 "_s + u"\u1100\u1161\u11A8"_s.repeated(40))
                + QStringList{u"\u1100\u1161\u11A8"_s.repeated(44)};
        QTest::newRow("full-width and half-width kana")
            << QStringList{u"ｷﾀ━━━━━━(ﾟ∀ﾟ)━━━━━━!!!!"_s, u"キタ━━━━━━(゜∀゜)━━━━━━!!!!"_s};
    }
    void popup_isAsWideAsTheWidestEntry()
    {
        QFETCH(QStringList, entries);
        List l(entries);
        checkPopupFits(l);
    }

    void popup_followsChangedEntriesAndFont_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("widthChanges");
        QTest::newRow("widest entry removed") << 0 << true;
        QTest::newRow("wider entry appended") << 1 << true;
        QTest::newRow("list refilled") << 2 << true;
        QTest::newRow("larger font") << 3 << true;
        // The kept widths move with the rows: the widest is then one row up.
        QTest::newRow("entry before the widest removed") << 4 << false;
        QTest::newRow("widest entry's text made short") << 5 << true;
        QTest::newRow("narrow entry inserted before the widest") << 6 << false;
    }
    void popup_followsChangedEntriesAndFont()
    {
        QFETCH(int, change);
        QFETCH(bool, widthChanges);
        List l(numbered(20, u"(^_^) %1"_s)
               + QStringList{u"(T_T) wider than the box, though not by much"_s});
        const int before = l.openedRowWidth();
        switch (change) {
        case 0:
            l.entries->removeRows(20, 1);
            break;
        case 1:
            l.entries->insertRows(5, 1);
            l.entries->setData(l.entries->index(5),
                               u"(T_T) a good deal wider still than the widest was before"_s);
            break;
        case 2:
            l.entries->setStringList(
                {u"(T_T) another list, its widest entry wider than the first list's"_s});
            break;
        case 3: {
            QFont font = l.list->font();
            font.setPointSize(font.pointSize() + 6);
            l.list->setFont(font);
            break;
        }
        case 4:
            l.entries->removeRows(3, 1);
            break;
        case 5:
            l.entries->setData(l.entries->index(20), u"(T_T)"_s);
            break;
        case 6:
            l.entries->insertRows(2, 1);
            l.entries->setData(l.entries->index(2), u"(^_^)"_s);
            break;
        }
        checkPopupFits(l);
        QCOMPARE(l.openedRowWidth() != before, widthChanges);
    }

    void opening_measuresEntriesOncePerChange()
    {
        const int count = 5000;
        QWidget window;
        auto *list = new EmoticonList(&window);
        auto *entries = new CountingModel(numbered(count, u"(^_^)/ %1"_s), list);
        list->setModel(entries);
        list->setGeometry(10, 10, 200, list->sizeHint().height());
        window.show();

        entries->reads = 0;
        list->showPopup();
        list->hidePopup();
        QVERIFY2(entries->reads >= count, "the first opening after a change measures the entries");
        entries->reads = 0;
        list->showPopup();
        list->hidePopup();
        QVERIFY2(entries->reads < count / 10, qPrintable(QString::number(entries->reads)));

        // A registration or a deletion: only the row added is measured again.
        entries->insertRows(count, 1);
        entries->setData(entries->index(count), u"(T_T) registered"_s);
        entries->removeRows(count / 2, 1);
        entries->reads = 0;
        list->showPopup();
        list->hidePopup();
        QVERIFY2(entries->reads < count / 10, qPrintable(QString::number(entries->reads)));

        // A fill is measured as it happens, so its first opening reads no entries either.
        entries->setStringList(numbered(count, u"(T_T) %1"_s));
        entries->reads = 0;
        list->showPopup();
        list->hidePopup();
        QVERIFY2(entries->reads < count / 10, qPrintable(QString::number(entries->reads)));
    }

    void height_followsTheFontAsAPlainComboBoxDoes_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("small") << 8;
        QTest::newRow("regular") << 12;
        QTest::newRow("large") << 14;
    }
    void height_followsTheFontAsAPlainComboBoxDoes()
    {
        QFETCH(int, points);
        const QStringList items = numbered(50, u"(^_^) %1"_s);
        EmoticonList list;
        QComboBox plain;
        list.addItems(items);
        plain.addItems(items);
        QFont font = plain.font();
        font.setPointSize(points);
        list.setFont(font);
        plain.setFont(font);
        QCOMPARE(list.sizeHint().height(), plain.sizeHint().height());
    }
};

QTEST_MAIN(tst_EmoticonList)
#include "tst_EmoticonList.moc"
