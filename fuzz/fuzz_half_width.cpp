// The half-width conversion applied to an entry before it goes to the clipboard.
#include "FuzzSupport.h"

#include "Cp932Codec.h"
#include "HalfWidth.h"

#include <array>

namespace {

constexpr char16_t katakanaFirst = 0x30A0;
constexpr char16_t katakanaLast = 0x30FF;

// The katakana block's characters that have a half-width form, found from Unicode's own
// data rather than from the conversion's table: those that a half-width character is the
// <narrow> form of, and the voiced letters made of one of those and a sound mark. Only
// the ones code page 932 holds count, since no other can reach the list.
std::array<bool, katakanaLast - katakanaFirst + 1> katakanaWithHalfWidthForm()
{
    std::array<bool, katakanaLast - katakanaFirst + 1> has{};
    auto isKatakana = [](char16_t c) { return c >= katakanaFirst && c <= katakanaLast; };
    for (char16_t half = 0xFF61; half <= 0xFF9F; ++half) {
        const QChar c(half);
        if (c.decompositionTag() != QChar::Narrow)
            continue;
        const QString full = c.decomposition();
        if (full.size() == 1 && isKatakana(full[0].unicode()))
            has[full[0].unicode() - katakanaFirst] = true;
    }
    Cp932Codec codec;
    for (char16_t k = katakanaFirst; k <= katakanaLast; ++k) {
        const QChar c(k);
        const QString parts = c.decomposition();
        if (c.decompositionTag() != QChar::Canonical || parts.size() != 2)
            continue;
        const char16_t base = parts[0].unicode();
        const char16_t mark = parts[1].unicode();
        if (isKatakana(base) && has[base - katakanaFirst] && (mark == 0x3099 || mark == 0x309A)
            && codec.encode(QString(c)).has_value())
            has[k - katakanaFirst] = true;
    }
    return has;
}

qsizetype countSurrogates(QStringView text)
{
    qsizetype count = 0;
    for (const QChar c : text)
        count += c.isSurrogate() ? 1 : 0;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const auto hasHalfWidthForm = katakanaWithHalfWidthForm();
    const QString text = fuzzText(data, size);
    const QString half = HalfWidth::convert(text);

    for (const QChar c : half) {
        const char16_t u = c.unicode();
        FUZZ_CHECK(!(u >= 0xFF01 && u <= 0xFF5E));
        FUZZ_CHECK(!(u >= katakanaFirst && u <= katakanaLast
                     && hasHalfWidthForm[u - katakanaFirst]));
    }
    FUZZ_CHECK(half.size() >= text.size() && half.size() <= 2 * text.size());
    // Nothing it writes is converted again, and characters beyond the basic plane (which
    // none of the full-width forms are) keep both halves.
    FUZZ_CHECK(HalfWidth::convert(half) == half);
    FUZZ_CHECK(countSurrogates(half) == countSurrogates(text));
    return 0;
}
