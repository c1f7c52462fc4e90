#include "EncodingDetector.h"

#include "Utf8Codec.h"

EncodingDetector::Detected EncodingDetector::detect(QByteArrayView bytes)
{
    if (bytes.startsWith(bom))
        return {Encoding::Utf8, true};
    const Utf8Codec::Scan scanned = Utf8Codec::scan(bytes);
    if (scanned.valid && scanned.hasLongSequence)
        return {Encoding::Utf8, false};
    return {Encoding::Cp932, false};
}
