#include "TextWidthEstimator.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float NotMeasured = std::numeric_limits<float>::quiet_NaN();

// Clusters of several units whose widths are kept.
constexpr qsizetype KeptClusters = 65536;

} // namespace

// How a code unit's width can change with what stands beside it. Plain ones are as wide
// alone as in a line; a line of nothing else is summed. Links draws the next cluster into
// its own (a virama, which makes a conjunct of the letters around it, and ZWJ). Whole is
// a letter of a script that no installed font shapes. Clustered is any other unit that
// makes a line one to be laid out or summed by clusters: marks, format characters,
// surrogates, joining letters, jamo, controls.
enum class TextWidthEstimator::Kind : unsigned char { Unknown, Plain, Clustered, Links, Whole };

TextWidthEstimator::TextWidthEstimator(const QFont &font)
    : m_font(font)
    , m_metrics(font)
{
}

void TextWidthEstimator::setFont(const QFont &font)
{
    m_font = font;
    m_metrics = QFontMetricsF(font);
    m_advances.clear();
    m_plainAdvances.clear();
    m_kinds.clear();
    m_scriptsKeepNeighbours.clear();
    m_clusters.clear();
    m_lastCluster.clear();
}

void TextWidthEstimator::startRanking(qsizetype wholeLineBudget)
{
    m_wholeLineBudget = wholeLineBudget;
}

double TextWidthEstimator::measure(QStringView text) const
{
    return m_metrics.horizontalAdvance(text.toString());
}

// Whether a space beside a letter of this script is as wide as alone, found once a script.
bool TextWidthEstimator::scriptKeepsNeighbours(QChar letter)
{
    const QChar::Script script = letter.script();
    if (script <= QChar::Script_Latin || letter.isSurrogate())
        return true;
    if (m_scriptsKeepNeighbours.empty())
        m_scriptsKeepNeighbours.assign(QChar::ScriptCount, -1);
    signed char &keeps = m_scriptsKeepNeighbours[script];
    if (keeps < 0) {
        const double apart =
            2 * m_metrics.horizontalAdvance(u' ') + m_metrics.horizontalAdvance(letter);
        const double together = m_metrics.horizontalAdvance(u' ' + QString(letter) + u' ');
        keeps = std::abs(together - apart) < 1 ? 1 : 0;
    }
    return keeps == 1;
}

TextWidthEstimator::Kind TextWidthEstimator::kindOf(QChar c)
{
    Kind &kind = m_kinds[c.unicode()];
    if (kind != Kind::Unknown) [[likely]]
        return kind;
    return kind = classify(c);
}

TextWidthEstimator::Kind TextWidthEstimator::classify(QChar c)
{
    if (c.isLetter() && !scriptKeepsNeighbours(c))
        return Kind::Whole;
    if (c.isSurrogate())
        return Kind::Clustered;
    if (c.unicode() == 0x200D || c.combiningClass() == 9)
        return Kind::Links;
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Other_Control:
        return Kind::Clustered;
    default:
        break;
    }
    // Jamo join into syllables.
    const char16_t u = c.unicode();
    if ((u >= 0x1100 && u <= 0x11FF) || (u >= 0xA960 && u <= 0xA97F)
        || (u >= 0xD7B0 && u <= 0xD7FF))
        return Kind::Clustered;
    if (c.joiningType() != QChar::Joining_None && c.joiningType() != QChar::Joining_Transparent)
        return Kind::Clustered;
    return Kind::Plain;
}

float TextWidthEstimator::advanceOf(QChar c)
{
    float &advance = m_advances[c.unicode()];
    if (std::isnan(advance))
        advance = float(m_metrics.horizontalAdvance(c));
    return advance;
}

// Four sums side by side, so that each addition need not wait for the one before. Advances
// are multiples of 1/64 (Qt's fixed point), which a double adds up exactly in any order.
double TextWidthEstimator::plainSum(QStringView text) const
{
    const char16_t *const units = text.utf16();
    const float *const advances = m_plainAdvances.data();
    const qsizetype size = text.size();
    double sums[4] = {0, 0, 0, 0};
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        sums[0] += advances[units[i]];
        sums[1] += advances[units[i + 1]];
        sums[2] += advances[units[i + 2]];
        sums[3] += advances[units[i + 3]];
    }
    for (; i < size; ++i)
        sums[0] += advances[units[i]];
    return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

double TextWidthEstimator::clusterWidth(QStringView cluster)
{
    if (cluster.size() == 1)
        return advanceOf(cluster.front());
    // A file of such lines repeats few clusters, often the same one over and over; a key
    // over the line's own text finds them without a copy.
    if (cluster.size() == m_lastCluster.size()
        && std::equal(cluster.begin(), cluster.end(), m_lastCluster.cbegin()))
        return m_lastClusterWidth;
    const QString key = QString::fromRawData(cluster.data(), cluster.size());
    auto known = m_clusters.constFind(key);
    if (known == m_clusters.cend()) {
        const double width = m_metrics.horizontalAdvance(key);
        // Text that hardly repeats a cluster gains nothing from keeping more of them.
        if (m_clusters.size() >= KeptClusters)
            return width;
        known = m_clusters.insert(cluster.toString(), float(width));
    }
    m_lastCluster = known.key();
    m_lastClusterWidth = *known;
    return m_lastClusterWidth;
}

// Grapheme clusters, those a virama or a zero width joiner ends taken together with the
// next: Unicode's clusters keep a letter with its marks, a syllable of jamo, an emoji
// with its modifiers and sequence, a flag's two letters, but break a conjunct.
double TextWidthEstimator::clusterSum(QStringView text)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    double width = 0;
    qsizetype start = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype next = clusters.toNextBoundary();
        end = next < 0 ? text.size() : next;
        if (end < text.size() && kindOf(text[end - 1]) == Kind::Links)
            continue;
        width += clusterWidth(text.sliced(start, end - start));
        if (width >= WidestUseful)
            return WidestUseful;
        start = end;
    }
    return width;
}

TextWidthEstimator::Estimate TextWidthEstimator::estimate(QStringView text)
{
    if (m_plainAdvances.empty()) {
        m_advances.assign(0x10000, NotMeasured);
        m_plainAdvances.assign(0x10000, NotMeasured);
        m_kinds.assign(0x10000, Kind::Unknown);
    }
    // Almost every line of a list that has been ranked once: every unit known and plain.
    const double sum = plainSum(text);
    if (!std::isnan(sum))
        return {std::min(sum, WidestUseful), false};

    double width = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        if (kindOf(text[i]) != Kind::Plain)
            break;
        width += m_plainAdvances[text[i].unicode()] = advanceOf(text[i]);
        if (width >= WidestUseful)
            return {WidestUseful, false};
    }
    if (i == text.size())
        return {width, false};
    if (double(text.size()) > WidestUseful)
        return {WidestUseful, false};
    if (m_wholeLineBudget >= text.size()) {
        m_wholeLineBudget -= text.size();
        return {measure(text), false};
    }
    for (qsizetype j = i; j < text.size(); ++j) {
        if (kindOf(text[j]) == Kind::Whole)
            return {measure(text), false};
    }
    // From the start: the unit before the first that is not plain can be its base.
    return {clusterSum(text), true};
}
