#include "EncodingDetector.h"

#include "Utf8Codec.h"

#include <algorithm>

EncodingDetector::Detected EncodingDetector::detect(QByteArrayView bytes)
{
    if (bytes.startsWith(Bom))
        return {Encoding::Utf8, true};
    if (Utf8Codec::isValid(bytes))
        return {Encoding::Utf8, false};
    return {Encoding::Cp932, false};
}

bool EncodingDetector::isAscii(QByteArrayView bytes)
{
    return std::none_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) > 0x7F; });
}

const char *EncodingDetector::nameOf(Encoding encoding)
{
    return encoding == Encoding::Utf8 ? "UTF-8" : "CP932";
}
