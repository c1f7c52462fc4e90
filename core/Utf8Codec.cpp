#include "Utf8Codec.h"

#include <cstring>

namespace {

// The length of the valid sequence at the start of the bytes, or 0 when there is none.
qsizetype sequenceLength(const uchar *p, qsizetype left)
{
    const uchar b = p[0];
    if (b < 0x80)
        return 1;
    auto continuation = [&](qsizetype i) { return i < left && (p[i] & 0xC0) == 0x80; };
    if (b >= 0xC2 && b <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        if (left < 2)
            return 0;
        // E0 needs A0..BF (no overlong form), ED 80..9F (no surrogate).
        const uchar second = p[1];
        if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second > 0x9F))
            return 0;
        return continuation(1) && continuation(2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (left < 2)
            return 0;
        // F0 needs 90..BF (no overlong form), F4 80..8F (nothing above U+10FFFF).
        const uchar second = p[1];
        if ((b == 0xF0 && second < 0x90) || (b == 0xF4 && second > 0x8F))
            return 0;
        return continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

// Qt drops a U+FEFF at the very start of what it converts, taking it for a byte order
// mark; here it is a character (a file's own mark never reaches the codec).
constexpr QByteArrayView ZeroWidthNoBreakSpace("\xEF\xBB\xBF", 3);

void appendValidUtf8(QString &text, QByteArrayView bytes)
{
    while (bytes.startsWith(ZeroWidthNoBreakSpace)) {
        text += QChar(char16_t(0xFEFF));
        bytes = bytes.sliced(ZeroWidthNoBreakSpace.size());
    }
    text += QString::fromUtf8(bytes);
}

QString fromValidUtf8(QByteArrayView bytes)
{
    if (!bytes.startsWith(ZeroWidthNoBreakSpace))
        return QString::fromUtf8(bytes);
    QString text;
    appendValidUtf8(text, bytes);
    return text;
}

} // namespace

bool Utf8Codec::isValid(QByteArrayView bytes)
{
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        // ASCII, by far the most of an emoticon file, eight bytes at a time.
        while (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, p + i, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= size)
            break;
        const qsizetype length = sequenceLength(p + i, size - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

QString Utf8Codec::decode(QByteArrayView bytes)
{
    if (isValid(bytes))
        return fromValidUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype run = 0; // where the valid bytes not yet decoded start
    qsizetype i = 0;
    while (i < size) {
        const qsizetype length = sequenceLength(p + i, size - i);
        if (length > 0) {
            i += length;
            continue;
        }
        appendValidUtf8(text, bytes.sliced(run, i - run));
        text += QChar(char16_t(0xDC00 + p[i]));
        ++i;
        run = i;
    }
    appendValidUtf8(text, bytes.sliced(run));
    return text;
}

std::optional<QByteArray> Utf8Codec::encode(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return std::nullopt;
    }
    return text.toUtf8();
}
