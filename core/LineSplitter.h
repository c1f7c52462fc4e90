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

QList<QByteArrayView> split(QByteArrayView bytes);
// With Empty::Skip, lines of no bytes are left out: a file of mostly empty lines
// costs no memory for them.
QList<Line> lines(QByteArrayView bytes, Empty empty = Empty::Keep);
// Whether the bytes end in the middle of a line (a last line with no line end).
bool endsInsideLine(QByteArrayView bytes);

} // namespace LineSplitter
