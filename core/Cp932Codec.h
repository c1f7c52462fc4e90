#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

// Conversion between in-memory text and code page 932 (iconv "CP932").
//
// Decoding reads every code as Windows does, the NEC row 13, NEC-selected IBM and IBM
// extension codes included (glibc's table gives every two-byte code the character
// Windows gives it). It never fails: a byte that starts no character comes out as an
// escape character U+DC80..U+DCFF (the low half of a lone surrogate, as Python's
// surrogateescape does). Encoding with escapes allowed turns them back into those bytes.
//
// Of the duplicate codes only one comes back from an encoding, as on Windows (纊 ED 40 as
// FA 5C, ≒ 87 90 as 81 E0, Ⅰ FA 4A as 87 54), so text read from a file does not always
// encode back to the bytes it came from: what has to keep its bytes is kept as bytes.
// A duplicate code right after an escaped lead byte stays as escapes, so that what was
// read always writes back as bytes that read the same again.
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

    // The text with the characters CP932 holds only as a look-alike twin replaced by
    // that twin, as Windows converts them: 〜 U+301C to ～, − U+2212 to －, ‖ U+2016 to ∥,
    // — U+2014 to ―. Other characters that convert one way only are left, to be refused.
    static QString withTwins(QStringView text);

    static bool isEscape(QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; }
    static bool containsEscape(QStringView text);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
