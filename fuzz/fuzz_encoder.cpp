// The CP932 encoder's refuse-or-round-trip promise, on any text at all.
#include "FuzzSupport.h"

#include "Cp932Codec.h"
#include "EncodingDetector.h"
#include "UserDataFile.h"
#include "Utf8Codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Cp932Codec codec;
    const QString text = fuzzText(data, size);
    const bool hasEscape = Cp932Codec::containsEscape(text);

    // Whatever is stored without escapes reads back as exactly the text.
    const std::optional<QByteArray> refused = codec.encode(text, Cp932Codec::Escapes::Refuse);
    if (refused) {
        FUZZ_CHECK(!hasEscape);
        FUZZ_CHECK(codec.decode(*refused) == text);
    }

    // Escapes change nothing for a text without them. With them, the bytes written read
    // back as a text that writes bytes that read the same again (escapes can make any
    // bytes, duplicate codes among them, which are written back with their other code).
    const std::optional<QByteArray> allowed = codec.encode(text, Cp932Codec::Escapes::Allow);
    if (!hasEscape)
        FUZZ_CHECK(allowed == refused);
    if (allowed) {
        const QString read = codec.decode(*allowed);
        const std::optional<QByteArray> again = codec.encode(read, Cp932Codec::Escapes::Allow);
        FUZZ_CHECK(again.has_value() && codec.decode(*again) == read);
    }

    // Registration to a CP932 file (one with a byte that is no UTF-8: ASCII alone reads as
    // UTF-8, and a file with no entry is new, and new files are UTF-8) accepts exactly the
    // one-line texts the encoder stores once the look-alike twins are put in, lists them as
    // the file then holds them, and leaves a file that still reads as CP932.
    const bool oneLine = !text.isEmpty() && !text.contains(u'\r') && !text.contains(u'\n');
    const std::optional<QByteArray> twinned =
        codec.encode(Cp932Codec::withTwins(text), Cp932Codec::Escapes::Refuse);
    const QByteArray cp932Before = QByteArrayLiteral("a\r\n\x8A\xE7\r\n");
    const UserDataFile cp932File = UserDataFile::parse(cp932Before);
    const std::optional<UserDataFile::Addition> cp932 = cp932File.addition(text);
    FUZZ_CHECK(cp932.has_value() == (oneLine && twinned));
    if (cp932) {
        FUZZ_CHECK(cp932->bytes == *twinned + "\r\n");
        FUZZ_CHECK(cp932->entry == codec.decode(*twinned));
        const UserDataFile after = UserDataFile::parse(QByteArray(cp932Before + cp932->bytes));
        FUZZ_CHECK(after.encoding() == EncodingDetector::Encoding::Cp932);
        FUZZ_CHECK(after.entries()
                   == (QStringList{QStringLiteral("a"), QStringLiteral("顔"), cp932->entry}));
    }
    // A UTF-8 file takes every one-line text without a lone surrogate, as it is.
    const UserDataFile utf8File = UserDataFile::parse(EncodingDetector::Bom.toByteArray());
    const std::optional<UserDataFile::Addition> utf8 = utf8File.addition(text);
    FUZZ_CHECK(utf8.has_value() == (oneLine && Utf8Codec::encode(text).has_value()));
    if (utf8) {
        FUZZ_CHECK(utf8->entry == text);
        FUZZ_CHECK(UserDataFile::parse(QByteArray(utf8File.bytes() + utf8->bytes)).entries()
                   == QStringList{text});
    }
    return 0;
}
