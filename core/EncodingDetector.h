#pragma once

#include <QByteArrayView>

// Which encoding a text file's bytes are in, from the bytes alone, in the order Linux
// editors try them: UTF-8 when they start with a UTF-8 byte order mark or are valid UTF-8
// throughout (ASCII alone included), CP932 otherwise. So the program lists a file as the
// editor it opens for the direct edit shows it.
//
// The price: a CP932 file whose only non-ASCII characters are half-width katakana in
// pairs that happen to be valid UTF-8 ("(^_^)ﾉｼ" is 28 5E 5F 5E 29 C9 BC, valid UTF-8 for
// "(^_^)ɼ") reads as UTF-8, as the editors read it too.
namespace EncodingDetector {

enum class Encoding { Cp932, Utf8 };
struct Detected {
    Encoding encoding = Encoding::Cp932;
    bool bom = false;
    friend bool operator==(const Detected &, const Detected &) = default;
};

inline constexpr QByteArrayView Bom{"\xEF\xBB\xBF", 3};

Detected detect(QByteArrayView bytes);
// Whether no byte is above 0x7F: text that reads the same in either encoding.
bool isAscii(QByteArrayView bytes);
// The name users know the encoding by, as editors offer it.
const char *nameOf(Encoding encoding);

} // namespace EncodingDetector
