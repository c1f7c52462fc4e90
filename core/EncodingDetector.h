#pragma once

#include <QByteArrayView>

// Which encoding a user data file's bytes are in, from the bytes alone: UTF-8 when they
// start with a UTF-8 byte order mark, or when they are valid UTF-8 throughout and hold
// at least one sequence of 3 or 4 bytes (kana, kanji, ・, ∀ …); CP932 otherwise, the
// program's own encoding.
//
// What stays ambiguous: valid UTF-8 of 1- and 2-byte sequences only is just as often
// CP932 (the program's own "(^_^)ﾉｼ" is 28 5E 5F 5E 29 C9 BC, valid UTF-8 for "(^_^)ɼ"),
// so a UTF-8 file of 2-byte characters only (Latin, Greek, Cyrillic letters) reads as
// CP932. An ASCII-only file reads the same either way, so a UTF-8 file that a deletion
// leaves ASCII-only is CP932 from then on, byte for byte the same file.
class EncodingDetector
{
public:
    enum class Encoding { Cp932, Utf8 };
    struct Detected {
        Encoding encoding = Encoding::Cp932;
        bool bom = false;
        friend bool operator==(const Detected &, const Detected &) = default;
    };

    static constexpr QByteArrayView bom{"\xEF\xBB\xBF", 3};

    static Detected detect(QByteArrayView bytes);
};
