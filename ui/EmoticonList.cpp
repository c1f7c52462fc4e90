#include "EmoticonList.h"

#include "DropDownListStyle.h"
#include "EmoticonRowDelegate.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QWheelEvent>
#include <QFontMetricsF>
#include <QListView>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float NotMeasured = std::numeric_limits<float>::quiet_NaN();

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

// Clusters of several units whose widths are kept.
constexpr qsizetype KeptClusters = 65536;

// No screen is this wide. An entry past it (a file that was never meant to be a list,
// one line of megabytes) makes the popup as wide as it can be without laying that
// entry out, which would take seconds.
constexpr double WidestUseful = 16384;

} // namespace

// How a code unit's width can change with what stands beside it. Plain ones are as wide
// alone as in a line. The others make a row one that is laid out whole or estimated by
// clusters: Starts begins a cluster of its own (a joining letter, a jamo, a control or
// a high surrogate), Attaches belongs to the cluster before it (marks, format
// characters, a low surrogate), Links attaches and draws the next unit into its cluster
// as well (a virama, which makes a conjunct of the letters around it, and ZWJ). Whole is
// a letter of a script that no installed font shapes: Qt then draws the whole line's
// spaces and punctuation as that script's, so nothing of such a row can be summed.
enum class EmoticonList::Kind : unsigned char { Unknown, Plain, Starts, Attaches, Links, Whole };

// Whether a space beside a letter of this script is as wide as alone, found once a script.
bool EmoticonList::scriptKeepsNeighbours(QChar letter, const QFontMetricsF &metrics) const
{
    const QChar::Script script = letter.script();
    if (script <= QChar::Script_Latin || letter.isSurrogate())
        return true;
    if (m_scriptsKeepNeighbours.empty())
        m_scriptsKeepNeighbours.assign(QChar::ScriptCount, -1);
    signed char &keeps = m_scriptsKeepNeighbours[script];
    if (keeps < 0) {
        const double apart = 2 * metrics.horizontalAdvance(u' ') + metrics.horizontalAdvance(letter);
        const double together = metrics.horizontalAdvance(u' ' + QString(letter) + u' ');
        keeps = std::abs(together - apart) < 1 ? 1 : 0;
    }
    return keeps == 1;
}

EmoticonList::Kind EmoticonList::kindOf(QChar c, const QFontMetricsF &metrics) const
{
    Kind &kind = m_kinds[c.unicode()];
    if (kind != Kind::Unknown) [[likely]]
        return kind;
    return kind = classify(c, metrics);
}

EmoticonList::Kind EmoticonList::classify(QChar c, const QFontMetricsF &metrics) const
{
    if (c.isLetter() && !scriptKeepsNeighbours(c, metrics))
        return Kind::Whole;
    if (c.isHighSurrogate())
        return Kind::Starts;
    if (c.isLowSurrogate())
        return Kind::Attaches;
    if (c.unicode() == 0x200D || c.combiningClass() == 9)
        return Kind::Links;
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return Kind::Attaches;
    case QChar::Other_Control:
        return Kind::Starts;
    default:
        break;
    }
    // Vowel and final jamo join the leading one before them into one syllable.
    const char16_t u = c.unicode();
    if ((u >= 0x1160 && u <= 0x11FF) || (u >= 0xD7B0 && u <= 0xD7FF))
        return Kind::Attaches;
    if ((c.joiningType() != QChar::Joining_None && c.joiningType() != QChar::Joining_Transparent)
        || (u >= 0x1100 && u <= 0x115F) || (u >= 0xA960 && u <= 0xA97F))
        return Kind::Starts;
    return Kind::Plain;
}

namespace {

bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Whether the character outside the BMP at `at` belongs to the cluster before it: marks,
// tags and skin tones do, and a regional indicator after another (the two make a flag).
bool attachesOutsideBmp(QStringView text, qsizetype at)
{
    if (at + 1 >= text.size() || !text[at + 1].isLowSurrogate())
        return false;
    const char32_t c = QChar::surrogateToUcs4(text[at], text[at + 1]);
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return true;
    default:
        break;
    }
    if (c >= 0x1F3FB && c <= 0x1F3FF)
        return true;
    return isRegionalIndicator(c) && at >= 2 && text[at - 1].isLowSurrogate()
        && isRegionalIndicator(QChar::surrogateToUcs4(text[at - 2], text[at - 1]));
}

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
        m_rows.insert(m_rows.begin() + first, size_t(last - first + 1), {NotMeasured, NotMeasured, false});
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
        QMetaObject::invokeMethod(this, [this] {
            if (!view()->isVisible())
                view()->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }, Qt::QueuedConnection);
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
        m_advances.clear();
        m_scriptsKeepNeighbours.clear();
        m_clusters.clear();
        m_lastCluster.clear();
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
        width += int(std::ceil(m_widthSlack));
        if (count() > maxVisibleItems())
            width += list->verticalScrollBar()->sizeHint().width();
        width += 2 * list->frameWidth();
    }
    // QComboBox widens the popup from the box's width to its minimum size.
    list->setMinimumWidth(width);
}

double EmoticonList::clusterWidth(const QFontMetricsF &metrics, QStringView cluster) const
{
    if (cluster.size() == 1) {
        float &advance = m_advances[cluster.front().unicode()];
        if (std::isnan(advance))
            advance = float(metrics.horizontalAdvance(cluster.front()));
        return advance;
    }
    // A file of such rows repeats few clusters, often the same one over and over; a key
    // over the row's own text finds them without a copy.
    if (cluster.size() == m_lastCluster.size()
        && std::equal(cluster.begin(), cluster.end(), m_lastCluster.cbegin()))
        return m_lastClusterWidth;
    const QString key = QString::fromRawData(cluster.data(), cluster.size());
    auto known = m_clusters.constFind(key);
    if (known == m_clusters.cend()) {
        const double width = metrics.horizontalAdvance(key);
        // Text that hardly repeats a cluster gains nothing from keeping more of them.
        if (m_clusters.size() >= KeptClusters)
            return width;
        known = m_clusters.insert(cluster.toString(), float(width));
    }
    m_lastCluster = known.key();
    m_lastClusterWidth = *known;
    return m_lastClusterWidth;
}

// Sums of cached advances where they are right (about a hundredth of what laying the
// line out costs). A row whose characters depend on their neighbours is laid out whole
// while the budget lasts, then summed cluster by cluster (a letter with its marks, a
// conjunct, a syllable of jamo, an emoji with its sequence, a flag), each laid out once.
// Clusters side by side only come closer in a line (kerning, joined letters), so the sum
// is an estimate from above, `rough`, which the rows that could be widest are checked by.
double EmoticonList::estimatedWidth(const QFontMetricsF &metrics, QStringView text, bool &rough) const
{
    rough = false;
    double width = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        if (kindOf(text[i], metrics) != Kind::Plain)
            break;
        float &advance = m_advances[text[i].unicode()];
        if (std::isnan(advance))
            advance = float(metrics.horizontalAdvance(text[i]));
        width += advance;
        if (width >= WidestUseful)
            return WidestUseful;
    }
    if (i == text.size())
        return width;
    if (text.size() > WidestUseful)
        return WidestUseful;
    if (m_wholeRowBudget >= text.size()) {
        m_wholeRowBudget -= text.size();
        return metrics.horizontalAdvance(text.toString());
    }
    for (qsizetype j = i; j < text.size(); ++j) {
        if (kindOf(text[j], metrics) == Kind::Whole)
            return metrics.horizontalAdvance(text.toString());
    }
    rough = true;
    // From the start again: the unit before the first that is not plain can be its base.
    width = 0;
    i = 0;
    while (i < text.size()) {
        qsizetype end = i + 1;
        bool linked = kindOf(text[i], metrics) == Kind::Links;
        while (end < text.size()) {
            const Kind next = kindOf(text[end], metrics);
            if (!linked && next != Kind::Attaches && next != Kind::Links
                && !(text[end].isHighSurrogate() && attachesOutsideBmp(text, end)))
                break;
            linked = next == Kind::Links;
            ++end;
        }
        width += clusterWidth(metrics, text.sliced(i, end - i));
        if (width >= WidestUseful)
            return WidestUseful;
        i = end;
    }
    return width;
}

QString EmoticonList::rowText(int row) const
{
    return model()->index(row, modelColumn(), rootModelIndex()).data(Qt::DisplayRole).toString();
}

int EmoticonList::widestRow() const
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
    const QFontMetricsF metrics(view()->font());
    if (m_advances.empty()) {
        m_advances.assign(0x10000, NotMeasured);
        m_kinds.assign(0x10000, Kind::Unknown);
    }
    if (m_rows.size() != size_t(rows))
        m_rows.assign(size_t(rows), {NotMeasured, NotMeasured, false});
    m_wholeRowBudget = WholeRowBudget;
    std::vector<Candidate> candidates;
    candidates.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        RowWidth &width = m_rows[size_t(row)];
        if (std::isnan(width.estimate))
            width.estimate = estimatedWidth(metrics, rowText(row), width.rough);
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
            measured = metrics.horizontalAdvance(rowText(row));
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
