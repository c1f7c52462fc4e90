#include "EncodingDetector.h"

#include "Cp932Codec.h"
#include "Utf8Codec.h"

EncodingDetector::Detected EncodingDetector::detect(QByteArrayView bytes)
{
    if (bytes.startsWith(Bom))
        return {Encoding::Utf8, true};
    const Utf8Codec::Scan scanned = Utf8Codec::scan(bytes);
    if (!scanned.valid || !scanned.hasMultiByte)
        return {Encoding::Cp932, false};
    if (scanned.hasLongSequence || Cp932Codec::containsEscape(Cp932Codec().decode(bytes)))
        return {Encoding::Utf8, false};
    return {Encoding::Cp932, false};
}

const char *EncodingDetector::nameOf(Encoding encoding)
{
    return encoding == Encoding::Utf8 ? "UTF-8" : "CP932";
}
