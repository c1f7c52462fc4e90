#include "EmoticonList.h"

#include "DropDownListStyle.h"
#include "EmoticonRowDelegate.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QWheelEvent>
#include <QListView>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double NotMeasured = std::numeric_limits<double>::quiet_NaN();

// Estimates pick the candidates; these are measured as a line would be laid out.
constexpr qsizetype ExactlyMeasured = 32;

// Rows whose characters depend on their neighbours are measured whole while these many
// units in all are still to come; past them, such a row is estimated from its clusters.
// Lists of kaomoji stay far below it and keep exact estimates; a full file of such rows
// would take seconds to lay out whole.
constexpr qsizetype WholeRowBudget = 65536;

// Beyond the candidates, rows estimated from their clusters are laid out while one of
// them could still be the widest, up to this many.
constexpr qsizetype RoughMeasured = 64;

// An entry past it makes the popup as wide as it can be without laying that entry out.
constexpr double WidestUseful = TextWidthEstimator::WidestUseful;

} // namespace

EmoticonList::EmoticonList(QWidget *parent)
    : QComboBox(parent)
{
    // Before the popup exists, so it is built as a drop-down list from the start.
    setStyle(DropDownListStyle::instance());
    setItemDelegate(new EmoticonRowDelegate(this));
    // A wheel over the closed list changes nothing there (wheelEvent), so it takes no
    // focus either: the next arrow key would copy an entry.
    setFocusPolicy(Qt::StrongFocus);
    // Qt reports the popup's current row as focused for as long as it is current, also
    // once the popup has gone; a screen reader would then name a row that isn't there.
    // Opening the popup makes the chosen entry current again.
    view()->window()->installEventFilter(this);
    // Rows of one height: the view lays out a long list without measuring every entry.
    if (auto *rows = qobject_cast<QListView *>(view()))
        rows->setUniformItemSizes(true);
    // QComboBox would otherwise measure every entry whenever its size hint is asked for
    // after a change of font. The box has a fixed width, so it only needs the height,
    // which this policy computes as before once the icon room is nothing.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setIconSize(QSize(0, 0));
    watchModel();
}

void EmoticonList::setModel(QAbstractItemModel *newModel)
{
    QComboBox::setModel(newModel);
    watchModel();
}

void EmoticonList::watchModel()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    QAbstractItemModel *entries = model();
    auto reordered = [this] {
        forgetWidths();
        entriesChanged();
    };
    // A fill is measured right away, so that even the first opening after it only shows
    // the popup; smaller changes wait for the next opening.
    auto filled = [this] {
        forgetWidths();
        entriesChanged();
        updatePopupWidth();
    };
    m_modelConnections << connect(entries, &QAbstractItemModel::modelReset, this, filled)
                       << connect(entries, &QAbstractItemModel::rowsInserted, this,
                                  &EmoticonList::rowsInserted)
                       << connect(entries, &QAbstractItemModel::rowsRemoved, this,
                                  &EmoticonList::rowsRemoved)
                       << connect(entries, &QAbstractItemModel::rowsMoved, this, reordered)
                       << connect(entries, &QAbstractItemModel::dataChanged, this,
                                  &EmoticonList::rowsChanged)
                       << connect(entries, &QAbstractItemModel::layoutChanged, this, reordered);
    forgetWidths();
    entriesChanged();
}

void EmoticonList::entriesChanged()
{
    m_popupWidthValid = false;
}

void EmoticonList::forgetWidths()
{
    m_rows.clear();
}

// The kept widths move with the rows; the rows that are new are measured at the next
// opening. Rows of another parent are none of the list's.
void EmoticonList::rowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent == rootModelIndex() && !m_rows.empty() && size_t(first) <= m_rows.size()) {
        m_rows.insert(m_rows.begin() + first, size_t(last) - size_t(first) + 1,
                      {NotMeasured, NotMeasured, false});
    } else if (parent == rootModelIndex()) {
        forgetWidths();
    }
    entriesChanged();
}

void EmoticonList::rowsRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent == rootModelIndex() && size_t(last) < m_rows.size()) {
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
    } else if (parent == rootModelIndex()) {
        forgetWidths();
    }
    entriesChanged();
}

void EmoticonList::rowsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (topLeft.parent() == rootModelIndex() && size_t(bottomRight.row()) < m_rows.size()) {
        std::fill(m_rows.begin() + topLeft.row(), m_rows.begin() + bottomRight.row() + 1,
                  RowWidth{NotMeasured, NotMeasured, false});
    } else if (topLeft.parent() == rootModelIndex()) {
        forgetWidths();
    }
    entriesChanged();
}

bool EmoticonList::eventFilter(QObject *watched, QEvent *event)
{
    // Later: the popup hides before it hands its current row on as the choice.
    if (event->type() == QEvent::Hide && watched == view()->window()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
            if (!view()->isVisible())
                view()->selectionModel()->setCurrentIndex(QModelIndex(),
                                                          QItemSelectionModel::NoUpdate);
            },
            Qt::QueuedConnection);
    }
    return QComboBox::eventFilter(watched, event);
}

void EmoticonList::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

void EmoticonList::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_estimator.setFont(view()->font());
        forgetWidths();
        m_popupWidthValid = false;
    }
    QComboBox::changeEvent(event);
}

void EmoticonList::showPopup()
{
    updatePopupWidth();
    QComboBox::showPopup();
}

void EmoticonList::updatePopupWidth()
{
    if (m_popupWidthValid)
        return;
    m_popupWidthValid = true;
    QAbstractItemView *list = view();
    int width = 0;
    const int row = widestRow();
    if (row == OverlongRow) {
        width = int(WidestUseful);
    } else if (row >= 0) {
        // The row as the view itself sizes it: text, margins and all.
        width =
            list->sizeHintForIndex(model()->index(row, modelColumn(), rootModelIndex())).width();
        width += int(std::ceil(m_widthSlack));
        if (count() > maxVisibleItems())
            width += list->verticalScrollBar()->sizeHint().width();
        width += 2 * list->frameWidth();
    }
    // QComboBox widens the popup from the box's width to its minimum size.
    list->setMinimumWidth(width);
}

QString EmoticonList::rowText(int row) const
{
    return model()->index(row, modelColumn(), rootModelIndex()).data(Qt::DisplayRole).toString();
}

int EmoticonList::widestRow()
{
    m_widthSlack = 0;
    const int rows = model()->rowCount(rootModelIndex());
    if (rows == 0)
        return -1;

    // Measuring a line costs about a hundred times what adding up cached advances does.
    // Sums choose a few candidates, which are then measured the way the view lays them
    // out, and so are the rows estimated from their clusters that could still be wider.
    struct Candidate {
        double width;
        int row;
    };
    if (m_rows.size() != size_t(rows))
        m_rows.assign(size_t(rows), {NotMeasured, NotMeasured, false});
    if (m_estimator.font() != view()->font())
        m_estimator.setFont(view()->font());
    m_estimator.startRanking(WholeRowBudget);
    std::vector<Candidate> candidates;
    candidates.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        RowWidth &width = m_rows[size_t(row)];
        if (std::isnan(width.estimate)) {
            const TextWidthEstimator::Estimate estimate = m_estimator.estimate(rowText(row));
            width.estimate = estimate.width;
            width.rough = estimate.rough;
        }
        candidates.push_back({width.estimate, row});
    }
    const auto wider = [](const Candidate &a, const Candidate &b) {
        return a.width > b.width || (a.width == b.width && a.row < b.row);
    };
    const qsizetype exact = std::min<qsizetype>(ExactlyMeasured, qsizetype(candidates.size()));
    std::partial_sort(candidates.begin(), candidates.begin() + exact, candidates.end(), wider);

    if (candidates.front().width >= WidestUseful)
        return OverlongRow;
    Candidate widest{-1, -1};
    const auto measure = [&](int row) {
        double &measured = m_rows[size_t(row)].measured;
        if (std::isnan(measured))
            measured = m_estimator.measure(rowText(row));
        if (wider({measured, row}, widest))
            widest = {measured, row};
    };
    for (qsizetype i = 0; i < exact; ++i)
        measure(candidates[size_t(i)].row);

    std::vector<Candidate> rough;
    for (auto it = candidates.begin() + exact; it != candidates.end(); ++it) {
        if (m_rows[size_t(it->row)].rough && it->width > widest.width)
            rough.push_back(*it);
    }
    std::sort(rough.begin(), rough.end(), wider);
    qsizetype laidOut = 0;
    for (const Candidate &candidate : rough) {
        if (candidate.width <= widest.width)
            break;
        if (std::isnan(m_rows[size_t(candidate.row)].measured) && laidOut++ == RoughMeasured) {
            // The popup then leaves room for what the next one might need.
            m_widthSlack = candidate.width - widest.width;
            break;
        }
        measure(candidate.row);
    }
    return widest.row;
}
