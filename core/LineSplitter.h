#pragma once

#include <QByteArray>
#include <QList>

// Splits file bytes into lines. A line ends at CR LF, at CR alone or at LF alone; a last
// line without an end still counts. The line ends are not part of the lines.
class LineSplitter
{
public:
    static QList<QByteArrayView> split(QByteArrayView bytes);
    // Whether the bytes end in the middle of a line (a last line with no line end).
    static bool endsInsideLine(QByteArrayView bytes);
};
