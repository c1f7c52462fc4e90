#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Conversion between in-memory text and code page 932 (iconv "CP932").
//
// Decoding never fails: a byte sequence that is not CP932, or that would not encode back
// to the very same bytes, comes out as escape characters U+DC80..U+DCFF, one per byte
// (the low half of a lone surrogate, as Python's surrogateescape does). Encoding with
// escapes allowed turns them back into those bytes, so a line read and written again
// keeps its bytes whatever they were.
class Cp932Codec
{
public:
    enum class Escapes { Refuse, Allow };

    Cp932Codec();
    ~Cp932Codec();
    Cp932Codec(const Cp932Codec &) = delete;
    Cp932Codec &operator=(const Cp932Codec &) = delete;

    QString decode(QByteArrayView bytes);
    // nullopt when the text holds a character CP932 cannot hold exactly (one that
    // iconv refuses, or converts one way only, or drops), or an escape when refused.
    std::optional<QByteArray> encode(QStringView text, Escapes escapes = Escapes::Refuse);

    static bool isEscape(QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; }
    static bool containsEscape(QStringView text);

private:
    void decodeInParts(QByteArrayView bytes, QString &text);

    struct State;
    State *m_state;
};
