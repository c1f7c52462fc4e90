#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Conversion between in-memory text and UTF-8, strict: no overlong forms, no surrogates,
// nothing above U+10FFFF.
//
// Decoding never fails: a byte that does not start a valid sequence comes out as the
// same escape character as in Cp932Codec (U+DC80..U+DCFF, one per byte), and decoding
// goes on at the next byte. Valid UTF-8 never holds a surrogate, so an escape always
// stands for a byte.
namespace Utf8Codec {

// Whether every byte is part of a valid sequence.
bool isValid(QByteArrayView bytes);
QString decode(QByteArrayView bytes);
// nullopt when the text holds a lone surrogate (an escape among them): nothing else
// is beyond UTF-8.
std::optional<QByteArray> encode(QStringView text);

} // namespace Utf8Codec
