#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <vector>

// How wide lines of text are drawn in one font, to rank many lines by width without
// laying each out: laying a line out costs about a hundred times what adding up the
// advances of its characters does.
//
// A line of characters that are as wide alone as in a line is the sum of their advances,
// each measured once, and that sum is exact. A line whose characters depend on their
// neighbours (marks, emoji sequences, joining scripts, conjuncts) is laid out whole while
// the budget of a ranking lasts, and past it summed cluster by cluster (a grapheme
// cluster, or several joined by a virama or a zero width joiner), each cluster laid out
// once: clusters side by side only come closer in a line (kerning, joined letters), so
// that sum is an estimate from above, marked rough. A letter of a script that no
// installed font shapes makes Qt draw the whole line's spaces and punctuation as that
// script's, so such a line is always laid out whole.
class TextWidthEstimator
{
public:
    // No screen is this wide. A line past it (a file that was never meant to be a list,
    // one line of megabytes) is given as this wide without being laid out, which would
    // take seconds.
    static constexpr double WidestUseful = 16384;

    struct Estimate {
        double width = 0;
        bool rough = false; // the sum of its clusters, not sure
    };

    explicit TextWidthEstimator(const QFont &font = QFont());

    // What was learnt of the old font goes, also when it is the same font: a change of
    // style can change how it draws.
    void setFont(const QFont &font);
    const QFont &font() const { return m_font; }
    // Lines whose characters depend on their neighbours are laid out whole while these
    // many units in all of them are still to come.
    void startRanking(qsizetype wholeLineBudget);

    Estimate estimate(QStringView text);
    // The line as it is laid out.
    double measure(QStringView text) const;

private:
    enum class Kind : unsigned char;
    Kind kindOf(QChar c);
    Kind classify(QChar c);
    bool scriptKeepsNeighbours(QChar letter);
    float advanceOf(QChar c);
    double plainSum(QStringView text) const;
    double clusterWidth(QStringView cluster);
    double clusterSum(QStringView text);

    QFont m_font;
    QFontMetricsF m_metrics;
    qsizetype m_wholeLineBudget = 0;
    // Advance of each UTF-16 code unit alone, NaN until it turns up; the same where the
    // unit is as wide in a line as alone, NaN otherwise, so that a sum over a line is NaN
    // unless every unit of it is known and plain.
    std::vector<float> m_advances;
    std::vector<float> m_plainAdvances;
    // How each unit behaves beside its neighbours; whether a script's letters leave the
    // spaces beside them as they are.
    std::vector<Kind> m_kinds;
    std::vector<signed char> m_scriptsKeepNeighbours;
    // Widths of the clusters of several units met so far, each laid out alone.
    QHash<QString, float> m_clusters;
    QString m_lastCluster;
    float m_lastClusterWidth = 0;
};
