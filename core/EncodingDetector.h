#pragma once

#include <QByteArrayView>

// Which encoding a user data file's bytes are in, from the bytes alone: UTF-8 when they
// start with a UTF-8 byte order mark, or when they are valid UTF-8 throughout, hold a
// multi-byte sequence, and either one of 3 or 4 bytes (kana, kanji, ・, ∀ …) or bytes
// that CP932 cannot read without escapes; CP932 otherwise.
//
// What stays ambiguous: valid UTF-8 of 1- and 2-byte sequences only that CP932 reads
// whole is just as often CP932 (the program's own "(^_^)ﾉｼ" is 28 5E 5F 5E 29 C9 BC,
// valid UTF-8 for "(^_^)ɼ"), and reads as CP932. Most text of 2-byte UTF-8 characters
// is no CP932: ( ͡° ͜ʖ ͡°) holds CD 9C 20, a lead byte before a space.
namespace EncodingDetector {

enum class Encoding { Cp932, Utf8 };
struct Detected {
    Encoding encoding = Encoding::Cp932;
    bool bom = false;
    friend bool operator==(const Detected &, const Detected &) = default;
};

inline constexpr QByteArrayView Bom{"\xEF\xBB\xBF", 3};

Detected detect(QByteArrayView bytes);
// The name users know the encoding by, as editors offer it.
const char *nameOf(Encoding encoding);

} // namespace EncodingDetector
