#pragma once

#include <QByteArray>

// Inputs large enough that work which grows faster than its input shows, shared by the
// tests (which check the results) and bench_core (which times the same work).
namespace LargeInputs {

// 10 MB of CP932 in one line, 7 characters to every 10 bytes, ending in a lead byte
// with nothing after it: the one byte that cannot be decoded.
inline QByteArray longLineWithBadLastByte()
{
    QByteArray bytes;
    constexpr qsizetype Size = qsizetype(10) * 1024 * 1024;
    bytes.reserve(Size + 1);
    while (bytes.size() < Size)
        bytes += " (\x81\xDCo\x81\xDC)\x8A\xE7";
    bytes += "\x82";
    return bytes;
}

// A user data file of `count` lines "(^_^)～N" in CP932 with CR LF, N from 0.
inline QByteArray numberedEntries(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "(^_^)\x81\x60" + QByteArray::number(i) + "\r\n";
    return bytes;
}

}
