#pragma once

#include <QByteArray>
#include <QList>

// Splits file bytes into lines. A line ends at CR LF, at CR alone or at LF alone; a last
// line without an end still counts. The line ends are not part of the lines.
namespace LineSplitter {

// Where one line stands in the bytes: its text, then its line end (0, 1 or 2 bytes;
// 0 only for a last line without an end).
struct Line {
    qsizetype start = 0;
    qsizetype size = 0;
    qsizetype endSize = 0;

    qsizetype end() const { return start + size + endSize; }
    friend bool operator==(const Line &, const Line &) = default;
};

enum class Empty { Keep, Skip };

inline constexpr qsizetype NoLimit = -1;

// What one pass over the bytes finds.
struct Scan {
    QList<Line> lines;
    // Whether the bytes hold a CR, and an LF, anywhere: known even when the lines stop
    // at their limit, since the first of each is looked for before the first line.
    bool anyCr = false;
    bool anyLf = false;
};

QList<QByteArrayView> split(QByteArrayView bytes);
// With Empty::Skip, lines of no bytes are left out: a file of mostly empty lines
// costs no memory for them. With a limit, no more than that many lines are kept and
// the bytes after the last of them are not looked at: a file of far too many lines
// costs no memory for them either.
QList<Line> lines(QByteArrayView bytes, Empty empty = Empty::Keep);
Scan scan(QByteArrayView bytes, Empty empty = Empty::Keep, qsizetype maxLines = NoLimit);
// Whether the bytes end in the middle of a line (a last line with no line end).
bool endsInsideLine(QByteArrayView bytes);

} // namespace LineSplitter
