#include "LineSplitter.h"

QList<QByteArrayView> LineSplitter::split(QByteArrayView bytes)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.sliced(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append(bytes.sliced(start));
    return lines;
}

bool LineSplitter::endsInsideLine(QByteArrayView bytes)
{
    return !bytes.isEmpty() && bytes.back() != '\r' && bytes.back() != '\n';
}
