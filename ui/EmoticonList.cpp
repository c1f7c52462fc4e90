#include "EmoticonList.h"

#include "DropDownListStyle.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QWheelEvent>
#include <QFontMetricsF>
#include <QListView>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Unknown, as opposed to an advance or to "needs shaping" (any negative number).
constexpr float NotMeasured = std::numeric_limits<float>::quiet_NaN();
constexpr float NeedsShaping = -1.0f;

// Whether the width of the character can change with what stands beside it: combining
// marks, joining scripts, conjoining jamo, format and control characters and anything
// outside the BMP (or a lone escape). Everything else is as wide alone as in a line.
bool dependsOnNeighbours(QChar c)
{
    if (c.isSurrogate())
        return true;
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Other_Control:
        return true;
    default:
        break;
    }
    if (c.joiningType() != QChar::Joining_None && c.joiningType() != QChar::Joining_Transparent)
        return true;
    const char16_t u = c.unicode();
    return (u >= 0x1100 && u <= 0x11FF) || (u >= 0xA960 && u <= 0xA97F)
        || (u >= 0xD7B0 && u <= 0xD7FF);
}

// Estimates pick the candidates; these are measured as a line would be laid out.
constexpr qsizetype ExactlyMeasured = 32;

// No screen is this wide. An entry past it (a file that was never meant to be a list,
// one line of megabytes) makes the popup as wide as it can be without laying that
// entry out, which would take seconds.
constexpr double WidestUseful = 16384;

} // namespace

EmoticonList::EmoticonList(QWidget *parent)
    : QComboBox(parent)
{
    // Before the popup exists, so it is built as a drop-down list from the start.
    setStyle(DropDownListStyle::instance());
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
    m_estimates.clear();
    m_measured.clear();
}

// The kept widths move with the rows; the rows that are new are measured at the next
// opening. Rows of another parent are none of the list's.
void EmoticonList::rowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent == rootModelIndex() && !m_estimates.empty() && size_t(first) <= m_estimates.size()) {
        m_estimates.insert(m_estimates.begin() + first, size_t(last - first + 1), NotMeasured);
        m_measured.insert(m_measured.begin() + first, size_t(last - first + 1), NotMeasured);
    } else if (parent == rootModelIndex()) {
        forgetWidths();
    }
    entriesChanged();
}

void EmoticonList::rowsRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent == rootModelIndex() && size_t(last) < m_estimates.size()) {
        m_estimates.erase(m_estimates.begin() + first, m_estimates.begin() + last + 1);
        m_measured.erase(m_measured.begin() + first, m_measured.begin() + last + 1);
    } else if (parent == rootModelIndex()) {
        forgetWidths();
    }
    entriesChanged();
}

void EmoticonList::rowsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (topLeft.parent() == rootModelIndex() && size_t(bottomRight.row()) < m_estimates.size()) {
        std::fill(m_estimates.begin() + topLeft.row(), m_estimates.begin() + bottomRight.row() + 1,
                  NotMeasured);
        std::fill(m_measured.begin() + topLeft.row(), m_measured.begin() + bottomRight.row() + 1,
                  NotMeasured);
    } else if (topLeft.parent() == rootModelIndex()) {
        forgetWidths();
    }
    entriesChanged();
}

void EmoticonList::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

void EmoticonList::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_advances.clear();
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
        width = list->sizeHintForIndex(model()->index(row, modelColumn(), rootModelIndex())).width();
        if (count() > maxVisibleItems())
            width += list->verticalScrollBar()->sizeHint().width();
        width += 2 * list->frameWidth();
    }
    // QComboBox widens the popup from the box's width to its minimum size.
    list->setMinimumWidth(width);
}

double EmoticonList::estimatedWidth(const QFontMetricsF &metrics, QStringView text) const
{
    double width = 0;
    for (const QChar c : text) {
        float &advance = m_advances[c.unicode()];
        if (std::isnan(advance))
            advance = dependsOnNeighbours(c) ? NeedsShaping : float(metrics.horizontalAdvance(c));
        if (advance < 0)
            return text.size() > WidestUseful ? WidestUseful : metrics.horizontalAdvance(text.toString());
        width += advance;
        if (width >= WidestUseful)
            return WidestUseful;
    }
    return width;
}

QString EmoticonList::rowText(int row) const
{
    return model()->index(row, modelColumn(), rootModelIndex()).data(Qt::DisplayRole).toString();
}

int EmoticonList::widestRow() const
{
    const int rows = model()->rowCount(rootModelIndex());
    if (rows == 0)
        return -1;

    // Measuring a line costs about a hundred times what adding up cached advances does.
    // Sums are right for most text, so they choose a few candidates, which are then
    // measured the way the view lays them out.
    struct Candidate {
        double width;
        int row;
    };
    const QFontMetricsF metrics(view()->font());
    if (m_advances.empty())
        m_advances.assign(0x10000, NotMeasured);
    if (m_estimates.size() != size_t(rows)) {
        m_estimates.assign(size_t(rows), NotMeasured);
        m_measured.assign(size_t(rows), NotMeasured);
    }
    std::vector<Candidate> candidates;
    candidates.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        double &estimate = m_estimates[size_t(row)];
        if (std::isnan(estimate))
            estimate = estimatedWidth(metrics, rowText(row));
        candidates.push_back({estimate, row});
    }
    const auto wider = [](const Candidate &a, const Candidate &b) {
        return a.width > b.width || (a.width == b.width && a.row < b.row);
    };
    const qsizetype exact = std::min<qsizetype>(ExactlyMeasured, qsizetype(candidates.size()));
    std::partial_sort(candidates.begin(), candidates.begin() + exact, candidates.end(), wider);

    if (candidates.front().width >= WidestUseful)
        return OverlongRow;
    Candidate widest{-1, -1};
    for (qsizetype i = 0; i < exact; ++i) {
        const int row = candidates[size_t(i)].row;
        double &measured = m_measured[size_t(row)];
        if (std::isnan(measured))
            measured = metrics.horizontalAdvance(rowText(row));
        if (wider({measured, row}, widest))
            widest = {measured, row};
    }
    return widest.row;
}
