// The CP932 encoder's refuse-or-round-trip promise, on any text at all.
#include "FuzzSupport.h"

#include "Cp932Codec.h"
#include "UserDataFile.h"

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
    // back as a text that writes the very same bytes again: a rewrite never alters them.
    const std::optional<QByteArray> allowed = codec.encode(text, Cp932Codec::Escapes::Allow);
    if (!hasEscape)
        FUZZ_CHECK(allowed == refused);
    if (allowed)
        FUZZ_CHECK(codec.encode(codec.decode(*allowed), Cp932Codec::Escapes::Allow) == allowed);

    // Registration accepts exactly the one-line texts the encoder stores as they are.
    const bool oneLine = !text.isEmpty() && !text.contains(u'\r') && !text.contains(u'\n');
    FUZZ_CHECK(UserDataFile::canStore(text) == (oneLine && refused.has_value()));
    return 0;
}
