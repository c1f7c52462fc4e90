#include "LineSplitter.h"

QList<LineSplitter::Line> LineSplitter::lines(QByteArrayView bytes, Empty empty)
{
    const bool keepEmpty = empty == Empty::Keep;
    QList<Line> lines;
    const char *const data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        const qsizetype endSize = c == '\r' && i + 1 < size && data[i + 1] == '\n' ? 2 : 1;
        if (keepEmpty || i > start)
            lines.append(Line{start, i - start, endSize});
        i += endSize - 1;
        start = i + 1;
    }
    if (start < size)
        lines.append(Line{start, size - start, 0});
    return lines;
}

QList<QByteArrayView> LineSplitter::split(QByteArrayView bytes)
{
    const QList<Line> found = lines(bytes);
    QList<QByteArrayView> views;
    views.reserve(found.size());
    for (const Line &line : found)
        views.append(bytes.sliced(line.start, line.size));
    return views;
}

bool LineSplitter::endsInsideLine(QByteArrayView bytes)
{
    return !bytes.isEmpty() && bytes.back() != '\r' && bytes.back() != '\n';
}
