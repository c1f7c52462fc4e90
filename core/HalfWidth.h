#pragma once

#include <QString>

// Replaces full-width characters by their half-width forms, as a Japanese locale's
// half-width mapping does; voiced katakana become two characters.
namespace HalfWidth {

QString convert(QStringView text);

} // namespace HalfWidth
