#include "HalfWidth.h"

#include <array>
#include <iterator>

namespace {

struct KanaMapping {
    char16_t from;
    char16_t first;
    char16_t second; // 0 when the half-width form is a single character
};

// The katakana and CJK punctuation that JIS X 0201 holds in half width. The letters come
// from Unicode's <narrow> compatibility mappings of U+FF66..U+FF9D. The half-width block
// has no voiced letters, so ガ..ド, バ..ボ and ヴ become the unvoiced letter followed by ﾞ,
// and パ..ポ the letter followed by ﾟ. ヷ and ヺ are not split, and ヮ ヰ ヱ ヵ ヶ have no
// half-width letter, so they stay. The spacing marks ゛ ゜ become ﾞ ﾟ; the combining
// U+3099 and U+309A stay, since a spacing mark would come loose from its letter.
constexpr KanaMapping KanaMappings[] = {
    {0x3000, 0x0020, 0},      // ideographic space -> space
    {0x3001, 0xFF64, 0},      // 、 -> ､
    {0x3002, 0xFF61, 0},      // 。 -> ｡
    {0x300C, 0xFF62, 0},      // 「 -> ｢
    {0x300D, 0xFF63, 0},      // 」 -> ｣
    {0x309B, 0xFF9E, 0},      // ゛ -> ﾞ
    {0x309C, 0xFF9F, 0},      // ゜ -> ﾟ
    {0x30A1, 0xFF67, 0},      // ァ -> ｧ
    {0x30A2, 0xFF71, 0},      // ア -> ｱ
    {0x30A3, 0xFF68, 0},      // ィ -> ｨ
    {0x30A4, 0xFF72, 0},      // イ -> ｲ
    {0x30A5, 0xFF69, 0},      // ゥ -> ｩ
    {0x30A6, 0xFF73, 0},      // ウ -> ｳ
    {0x30A7, 0xFF6A, 0},      // ェ -> ｪ
    {0x30A8, 0xFF74, 0},      // エ -> ｴ
    {0x30A9, 0xFF6B, 0},      // ォ -> ｫ
    {0x30AA, 0xFF75, 0},      // オ -> ｵ
    {0x30AB, 0xFF76, 0},      // カ -> ｶ
    {0x30AC, 0xFF76, 0xFF9E}, // ガ -> ｶﾞ
    {0x30AD, 0xFF77, 0},      // キ -> ｷ
    {0x30AE, 0xFF77, 0xFF9E}, // ギ -> ｷﾞ
    {0x30AF, 0xFF78, 0},      // ク -> ｸ
    {0x30B0, 0xFF78, 0xFF9E}, // グ -> ｸﾞ
    {0x30B1, 0xFF79, 0},      // ケ -> ｹ
    {0x30B2, 0xFF79, 0xFF9E}, // ゲ -> ｹﾞ
    {0x30B3, 0xFF7A, 0},      // コ -> ｺ
    {0x30B4, 0xFF7A, 0xFF9E}, // ゴ -> ｺﾞ
    {0x30B5, 0xFF7B, 0},      // サ -> ｻ
    {0x30B6, 0xFF7B, 0xFF9E}, // ザ -> ｻﾞ
    {0x30B7, 0xFF7C, 0},      // シ -> ｼ
    {0x30B8, 0xFF7C, 0xFF9E}, // ジ -> ｼﾞ
    {0x30B9, 0xFF7D, 0},      // ス -> ｽ
    {0x30BA, 0xFF7D, 0xFF9E}, // ズ -> ｽﾞ
    {0x30BB, 0xFF7E, 0},      // セ -> ｾ
    {0x30BC, 0xFF7E, 0xFF9E}, // ゼ -> ｾﾞ
    {0x30BD, 0xFF7F, 0},      // ソ -> ｿ
    {0x30BE, 0xFF7F, 0xFF9E}, // ゾ -> ｿﾞ
    {0x30BF, 0xFF80, 0},      // タ -> ﾀ
    {0x30C0, 0xFF80, 0xFF9E}, // ダ -> ﾀﾞ
    {0x30C1, 0xFF81, 0},      // チ -> ﾁ
    {0x30C2, 0xFF81, 0xFF9E}, // ヂ -> ﾁﾞ
    {0x30C3, 0xFF6F, 0},      // ッ -> ｯ
    {0x30C4, 0xFF82, 0},      // ツ -> ﾂ
    {0x30C5, 0xFF82, 0xFF9E}, // ヅ -> ﾂﾞ
    {0x30C6, 0xFF83, 0},      // テ -> ﾃ
    {0x30C7, 0xFF83, 0xFF9E}, // デ -> ﾃﾞ
    {0x30C8, 0xFF84, 0},      // ト -> ﾄ
    {0x30C9, 0xFF84, 0xFF9E}, // ド -> ﾄﾞ
    {0x30CA, 0xFF85, 0},      // ナ -> ﾅ
    {0x30CB, 0xFF86, 0},      // ニ -> ﾆ
    {0x30CC, 0xFF87, 0},      // ヌ -> ﾇ
    {0x30CD, 0xFF88, 0},      // ネ -> ﾈ
    {0x30CE, 0xFF89, 0},      // ノ -> ﾉ
    {0x30CF, 0xFF8A, 0},      // ハ -> ﾊ
    {0x30D0, 0xFF8A, 0xFF9E}, // バ -> ﾊﾞ
    {0x30D1, 0xFF8A, 0xFF9F}, // パ -> ﾊﾟ
    {0x30D2, 0xFF8B, 0},      // ヒ -> ﾋ
    {0x30D3, 0xFF8B, 0xFF9E}, // ビ -> ﾋﾞ
    {0x30D4, 0xFF8B, 0xFF9F}, // ピ -> ﾋﾟ
    {0x30D5, 0xFF8C, 0},      // フ -> ﾌ
    {0x30D6, 0xFF8C, 0xFF9E}, // ブ -> ﾌﾞ
    {0x30D7, 0xFF8C, 0xFF9F}, // プ -> ﾌﾟ
    {0x30D8, 0xFF8D, 0},      // ヘ -> ﾍ
    {0x30D9, 0xFF8D, 0xFF9E}, // ベ -> ﾍﾞ
    {0x30DA, 0xFF8D, 0xFF9F}, // ペ -> ﾍﾟ
    {0x30DB, 0xFF8E, 0},      // ホ -> ﾎ
    {0x30DC, 0xFF8E, 0xFF9E}, // ボ -> ﾎﾞ
    {0x30DD, 0xFF8E, 0xFF9F}, // ポ -> ﾎﾟ
    {0x30DE, 0xFF8F, 0},      // マ -> ﾏ
    {0x30DF, 0xFF90, 0},      // ミ -> ﾐ
    {0x30E0, 0xFF91, 0},      // ム -> ﾑ
    {0x30E1, 0xFF92, 0},      // メ -> ﾒ
    {0x30E2, 0xFF93, 0},      // モ -> ﾓ
    {0x30E3, 0xFF6C, 0},      // ャ -> ｬ
    {0x30E4, 0xFF94, 0},      // ヤ -> ﾔ
    {0x30E5, 0xFF6D, 0},      // ュ -> ｭ
    {0x30E6, 0xFF95, 0},      // ユ -> ﾕ
    {0x30E7, 0xFF6E, 0},      // ョ -> ｮ
    {0x30E8, 0xFF96, 0},      // ヨ -> ﾖ
    {0x30E9, 0xFF97, 0},      // ラ -> ﾗ
    {0x30EA, 0xFF98, 0},      // リ -> ﾘ
    {0x30EB, 0xFF99, 0},      // ル -> ﾙ
    {0x30EC, 0xFF9A, 0},      // レ -> ﾚ
    {0x30ED, 0xFF9B, 0},      // ロ -> ﾛ
    {0x30EF, 0xFF9C, 0},      // ワ -> ﾜ
    {0x30F2, 0xFF66, 0},      // ヲ -> ｦ
    {0x30F3, 0xFF9D, 0},      // ン -> ﾝ
    {0x30F4, 0xFF73, 0xFF9E}, // ヴ -> ｳﾞ
    {0x30FB, 0xFF65, 0},      // ・ -> ･
    {0x30FC, 0xFF70, 0},      // ー -> ｰ
};

constexpr char16_t CjkFirst = 0x3000;
constexpr char16_t CjkLast = 0x30FF;

struct Replacement {
    char16_t first = 0; // 0: the character stays as it is
    char16_t second = 0;
};

// Indexed by code unit, so the conversion never searches.
constexpr auto CjkTable = [] {
    std::array<Replacement, CjkLast - CjkFirst + 1> table{};
    for (const KanaMapping &mapping : KanaMappings)
        table[mapping.from - CjkFirst] = {mapping.first, mapping.second};
    return table;
}();

// Full-width ASCII: the code point minus this offset.
constexpr char16_t WideAsciiFirst = 0xFF01;
constexpr char16_t WideAsciiLast = 0xFF5E;
constexpr char16_t WideAsciiOffset = 0xFEE0;

// The full-width signs ￠..￦; their narrow forms are scattered over Latin-1 and the
// currency block, hence a table. The arrows, shapes, box line and Hangul letters that
// also have half-width forms keep their full width.
constexpr char16_t SignFirst = 0xFFE0;
constexpr char16_t Signs[] = {
    0x00A2, // ￠ -> ¢
    0x00A3, // ￡ -> £
    0x00AC, // ￢ -> ¬
    0x00AF, // ￣ -> ¯
    0x00A6, // ￤ -> ¦
    0x00A5, // ￥ -> ¥
    0x20A9, // ￦ -> ₩
};
constexpr char16_t SignLast = SignFirst + std::size(Signs) - 1;

} // namespace

QString HalfWidth::convert(QStringView text)
{
    if (text.isEmpty())
        return {};
    // No character grows beyond two, so one buffer of twice the length is enough;
    // it is cut to the real length at the end without a second allocation.
    QString result(text.size() * 2, Qt::Uninitialized);
    char16_t *const begin = reinterpret_cast<char16_t *>(result.data());
    char16_t *out = begin;
    for (const QChar character : text) {
        const char16_t c = character.unicode();
        if (c >= WideAsciiFirst && c <= WideAsciiLast) {
            *out++ = char16_t(c - WideAsciiOffset);
        } else if (c >= CjkFirst && c <= CjkLast && CjkTable[c - CjkFirst].first != 0) {
            const Replacement &replacement = CjkTable[c - CjkFirst];
            *out++ = replacement.first;
            if (replacement.second != 0)
                *out++ = replacement.second;
        } else if (c >= SignFirst && c <= SignLast) {
            *out++ = Signs[c - SignFirst];
        } else {
            // Everything else, the halves of a surrogate pair included, is copied as is.
            *out++ = c;
        }
    }
    result.truncate(out - begin);
    return result;
}
