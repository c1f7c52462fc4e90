#include "LineSplitter.h"

#include <algorithm>
#include <cstring>

QList<LineSplitter::Line> LineSplitter::lines(QByteArrayView bytes, Empty empty)
{
    return scan(bytes, empty).lines;
}

LineSplitter::Scan LineSplitter::scan(QByteArrayView bytes, Empty empty, qsizetype maxLines)
{
    const bool keepEmpty = empty == Empty::Keep;
    Scan result;
    QList<Line> &lines = result.lines;
    auto full = [&] { return maxLines >= 0 && lines.size() >= maxLines; };
    const char *const data = bytes.data();
    const qsizetype size = bytes.size();
    // memchr passes over a long line many bytes at a time, where a loop takes them one by
    // one; the next CR and the next LF are each looked for again only once passed.
    auto next = [&](char c, qsizetype from) {
        const void *found =
            from < size ? std::memchr(data + from, c, size_t(size - from)) : nullptr;
        return found ? static_cast<const char *>(found) - data : size;
    };
    qsizetype start = 0;
    qsizetype nextCr = next('\r', 0);
    qsizetype nextLf = next('\n', 0);
    result.anyCr = nextCr < size;
    result.anyLf = nextLf < size;
    while (!full()) {
        const qsizetype i = std::min(nextCr, nextLf);
        if (i >= size)
            break;
        const qsizetype endSize = i == nextCr && i + 1 < size && data[i + 1] == '\n' ? 2 : 1;
        if (keepEmpty || i > start)
            lines.append(Line{start, i - start, endSize});
        start = i + endSize;
        if (nextCr < start)
            nextCr = next('\r', start);
        if (nextLf < start)
            nextLf = next('\n', start);
    }
    if (start < size && !full())
        lines.append(Line{start, size - start, 0});
    return result;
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
