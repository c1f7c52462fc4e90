#include "Catalogue.h"

#include <QStringView>

#include <span>

namespace {

// Every character outside ASCII is written as a \u escape, so that no editor, source
// charset or normalising tool can change an entry on its way into the program: many
// entries hold characters that compatibility normalisation would fold, and the A with
// ring above of one figure is U+212B ANGSTROM SIGN, which even canonical composition
// would replace. The comment beside each entry shows it as drawn, between quotes so
// that the spaces at its edges stay visible; the literal is what counts.
//
// The arrays are constant-initialised views of static literals: nothing is built at
// program start, and a genre list only wraps them when it is asked for.

// One entry a line beside its drawing, however long: clang-format leaves the tables alone.
// clang-format off
// 笑い (button 1), 49 entries
constexpr QStringView Laughter[] = {
    u"(^o^)", // "(^o^)"
    u"(^O^)", // "(^O^)"
    u"(^^)", // "(^^)"
    u"(^_^)", // "(^_^)"
    u"(^.^)", // "(^.^)"
    u"(^\uFF61^)", // "(^｡^)"
    u"(\u00B4\u30FC\uFF40)", // "(´ー｀)"
    u"\u30FD\uFF08\u00B4\u30FC\uFF40\uFF09\u30CE", // "ヽ（´ー｀）ノ"
    u"(\uFF40\u25BD\u00B4)/ ", // "(｀▽´)/ "
    u"\u266A(\uFFE3\u30FC\uFFE3)\uFF86\uFF94\uFF98\u266A", // "♪(￣ー￣)ﾆﾔﾘ♪"
    u"(-_\u2606)\u30AD\u30E9\u30EA", // "(-_☆)キラリ"
    u"\u266A d(\u2312o\u2312)b\u266A", // "♪ d(⌒o⌒)b♪"
    u"(*^\uFF10\uFF3E\u2010)\u30CE", // "(*^０＾‐)ノ"
    u"\uFF08\u25CF\uFF3E\uFF3E\u25CF\uFF09", // "（●＾＾●）"
    u"\uFF2C\uFF08\u25CF\uFF3E0\uFF3E\u25CF\uFF09\u300D", // "Ｌ（●＾0＾●）」"
    u"\uFF08@\uFF3E-\uFF3E@\uFF09", // "（@＾-＾@）"
    u"\uFF08o\uFF3E-\uFF3Eo\uFF09", // "（o＾-＾o）"
    u"(o^.^o)", // "(o^.^o)"
    u"v\u2312O\u2312v", // "v⌒O⌒v"
    u"(^\u25BD^)", // "(^▽^)"
    u"(^_-)", // "(^_-)"
    u"^_*;", // "^_*;"
    u"\uFF3C(\u30FB_-\u2606", // "＼(・_-☆"
    u"(^_-)-\u2606", // "(^_-)-☆"
    u"\u266A\uFF08\uFF3E_ -\uFF09\uFF1D\u2606", // "♪（＾_ -）＝☆"
    u"(\u0451_\u0451) \u30A6\u30D5\u30C3", // "(ё_ё) ウフッ"
    u"(\u2229.\u2229) \u30CB\u30B3\u30CB\u30B3", // "(∩.∩) ニコニコ"
    u"(^o^)/", // "(^o^)/"
    u"\u30FE(^-^)\u309E", // "ヾ(^-^)ゞ"
    u"p(^^)q", // "p(^^)q"
    u" \uFF3C(^^\uFF3C)", // " ＼(^^＼)"
    u"(\uFF0F^^)\uFF0F", // "(／^^)／"
    u"(^*^)", // "(^*^)"
    u" (\u2312o\u2312)", // " (⌒o⌒)"
    u"(^O^)y", // "(^O^)y"
    u"\\(^_^ )", // "\(^_^ )"
    u"(^^)V", // "(^^)V"
    u"Y(^^)", // "Y(^^)"
    u"(^\u30FC^)v\u30D6\u30A3!", // "(^ー^)vブィ!"
    u")^o^(", // ")^o^("
    u"\uFF3C(^_^ )", // "＼(^_^ )"
    u"\uFF8D(^.^)/", // "ﾍ(^.^)/"
    u"\u30FD(^o^)\u4E3F", // "ヽ(^o^)丿"
    u"\uFF3C(^o^)\uFF0F", // "＼(^o^)／"
    u"\uFF3C(^O^)\uFF0F", // "＼(^O^)／"
    u"\uFF3C^o^\uFF0F", // "＼^o^／"
    u"\uFF4F(^-^)\uFF4F", // "ｏ(^-^)ｏ"
    u"\uFF08\uFF3E\uFF56\uFF3E\uFF09", // "（＾ｖ＾）"
    u"^O^ \u30A2\u30FC\u30F3", // "^O^ アーン"
};

// 怒り (button 2), 16 entries
constexpr QStringView Anger[] = {
    u"(\uFF40_\u00B4\uFF92)", // "(｀_´ﾒ)"
    u"(-_-X)", // "(-_-X)"
    u"(-_-#)", // "(-_-#)"
    u"(\uFF65_\uFF65;!", // "(･_･;!"
    u"(-_-\uFF92)", // "(-_-ﾒ)"
    u"(`_')", // "(`_')"
    u"(--\uFF92)", // "(--ﾒ)"
    u"\u51F8(\uFF40\uFF64\u00B4\uFF92\uFF09", // "凸(｀､´ﾒ）"
    u"(-.-)\u51F8", // "(-.-)凸"
    u"(\u25CB\uFF40\u03B5\u00B4\u25CB)\u3076\u3045\uFF5E", // "(○｀ε´○)ぶぅ～"
    u"\u2606\u03B1\uFF1D\uFF1D\uFF08\u30FB\u30FB\uFF03\uFF09\u30D1\u30FC\u30F3\u30C1\uFF01", // "☆α＝＝（・・＃）パーンチ！"
    u"\uFF08\uFF03\u30FB\u30FB\uFF09\uFF1D\uFF1D\u25CB\u2606\u30D1\u30FC\u30F3\u30C1\uFF01", // "（＃・・）＝＝○☆パーンチ！"
    u"\u2606\uFF08\u309Co(\u25CB=\uFF08\u309C\u03BF\u309C)", // "☆（゜o(○=（゜ο゜)"
    u"\uFF4F(\uFF9F^\u309C\uFF09\u25CB\u2606\uFF8A\uFF9E\uFF77\uFF6F!", // "ｏ(ﾟ^゜）○☆ﾊﾞｷｯ!"
    u"(`\u00B4)/\u25A1\u30A4\u30A8\u30ED\u30FC\u30AB\u30FC\u30C9", // "(`´)/□イエローカード"
    u"(`\u00B4)/\u25A0\u30EC\u30C4\u30C9\u30AB\u30FC\u30C9", // "(`´)/■レツドカード"
};

// 照れ (button 3), 20 entries
constexpr QStringView Embarrassment[] = {
    u"(;^_^A", // "(;^_^A"
    u"(^^\u309E", // "(^^ゞ"
    u"(^-^;)\u309D", // "(^-^;)ゝ"
    u"f(^_^)\u307D\u308A\u307D\u308A", // "f(^_^)ぽりぽり"
    u"(*^-^*)", // "(*^-^*)"
    u"(#^_^#)", // "(#^_^#)"
    u"(#^.^#)", // "(#^.^#)"
    u"(*^,^*)", // "(*^,^*)"
    u"(=^^=)", // "(=^^=)"
    u"(*\u00B4\u25BD\uFF40*)", // "(*´▽｀*)"
    u"^^;", // "^^;"
    u"(^.^;", // "(^.^;"
    u"(^\uFF61^;)", // "(^｡^;)"
    u"(^_^;)", // "(^_^;)"
    u"(^_^;;)", // "(^_^;;)"
    u"(~_~;)", // "(~_~;)"
    u"(^ ^;", // "(^ ^;"
    u"(*^_^*;", // "(*^_^*;"
    u"(^<>^;)", // "(^<>^;)"
    u"(^\u25C7^;)", // "(^◇^;)"
};

// 無表情 (button 4), 21 entries
constexpr QStringView BlankFace[] = {
    u"(-_-;;", // "(-_-;;"
    u"(-\uFF61-)", // "(-｡-)"
    u"(-,-)", // "(-,-)"
    u"(-_-)", // "(-_-)"
    u"(-.-)", // "(-.-)"
    u"(-.-) \u30DC\u30BD\u30C3", // "(-.-) ボソッ"
    u"(--)", // "(--)"
    u"\uFF08\uFFE3\u30ED\uFFE3\uFF1B\uFF09", // "（￣ロ￣；）"
    u"( -_-)", // "( -_-)"
    u"(\uFF65_\uFF65)", // "(･_･)"
    u"(\uFF65o\uFF65)", // "(･o･)"
    u"(\uFF65\uFF61\uFF65)", // "(･｡･)"
    u"(/--)/", // "(/--)/"
    u"\uFF08@ \uFF5E @\uFF09", // "（@ ～ @）"
    u"\uFF08\uFF56\u3002\uFF56\uFF09\u3057\u3089\u3093\u3077\u308A\u3093\uFF01", // "（ｖ。ｖ）しらんぷりん！"
    u"(-_-)/~~~~\u30D4\u30B7\u30FC\uFF01\u30D4\u30B7\u30FC\uFF01\uFF01\uFF01", // "(-_-)/~~~~ピシー！ピシー！！！"
    u"(-_-)\uFF89\u30CE\u253B\u253B\u3000\u3061\u3083\u3076\u3060\u3044\u8FD4\u3057", // "(-_-)ﾉノ┻┻　ちゃぶだい返し"
    u"(;-_-) y \u30B7\u30E5\u30C3\uFF0D\uFF1D\u2261\u534D", // "(;-_-) y シュッ－＝≡卍"
    u"\u266A\u30D8(\uFFE3\u03B5\uFFE3\u30D8)\u3000(\u30CE\uFFE3\uFF13\uFFE3)\u30CE\u266A", // "♪ヘ(￣ε￣ヘ)　(ノ￣３￣)ノ♪"
    u"\u25CFt\u25CF(`\u03B5\u00B4;)\u25CF+\u25CF", // "●t●(`ε´;)●+●"
    u"\uFF3F( \u30FB\u30FB)\u30CE\u3002\u3002\u3002(((\u25CF \u30DC\u30FC\u30EA\u30F3\u30B0", // "＿( ・・)ノ。。。(((● ボーリング"
};

// 泣き (button 5), 18 entries
constexpr QStringView Crying[] = {
    u"(>_<)", // "(>_<)"
    u"(T_T)", // "(T_T)"
    u"(ToT)", // "(ToT)"
    u"(;_;)", // "(;_;)"
    u"(>_<)\u30FD", // "(>_<)ヽ"
    u"(>_<)\u309E", // "(>_<)ゞ"
    u"(-_\u309E\uFF7A\uFF9E\uFF7C\uFF7A\uFF9E\uFF7C", // "(-_ゞｺﾞｼｺﾞｼ"
    u"\uFF08j-j\uFF09", // "（j-j）"
    u"\uFF08T\u03B5T\uFF09", // "（TεT）"
    u"(\uFF70\uFF70;)", // "(ｰｰ;)"
    u"(-_-;)", // "(-_-;)"
    u"(v_v)", // "(v_v)"
    u"(;\uFF1E_\uFF1C;)\u30D3\u30A7\u30A7\u30F3", // "(;＞_＜;)ビェェン"
    u"m(T T)m", // "m(T T)m"
    u"m(-_-)m", // "m(-_-)m"
    u"(\u2192\uFF61\u2190)", // "(→｡←)"
    u"(T.T ) ( T.T)", // "(T.T ) ( T.T)"
    u"(i_i)\uFF3C(^_^) \u30E8\u30B7\u30E8\u30B7", // "(i_i)＼(^_^) ヨシヨシ"
};

// 驚き (button 6), 30 entries
constexpr QStringView Surprise[] = {
    u"(\uFF65\uFF65\?)", // "(･･?)"
    u"('_'\?) \u307B\u3084\uFF1F", // "('_'?) ほや？"
    u"\?(\uFF65_\uFF65)\? ", // "?(･_･)? "
    u"\uFF08\u30FB\uFF3F\u30FB \uFF09 \uFF08 \u30FB\uFF3F\u30FB\uFF09\u30AD\u30E7\u30ED\u30AD\u30E7\u30ED", // "（・＿・ ） （ ・＿・）キョロキョロ"
    u"(*_*)", // "(*_*)"
    u"(+_+)", // "(+_+)"
    u"(x_x)", // "(x_x)"
    u"(\uFF65\uFF61\uFF65)", // "(･｡･)"
    u"(\uFF65\uFF65\?", // "(･･?"
    u"(\uFF9F.\uFF9F)", // "(ﾟ.ﾟ)"
    u"('O';", // "('O';"
    u"(''\?", // "(''?"
    u"(\?_\?)", // "(?_?)"
    u"/(+_+)/\uFF8B\uFF70", // "/(+_+)/ﾋｰ"
    u"\uFF08\uFF40A\u00B4\uFF09\u304F\u3063\u2026", // "（｀A´）くっ…"
    u"\u30AC\u30D3\u30FC\u30FC\u30F3\uFF01\uFF01\uFF08~~\u25A1~~\uFF1B\uFF09", // "ガビーーン！！（~~□~~；）"
    u"\u30AD\u30E5\u30A5\uFF5E \uFF08\u00D7\uFF3F\u00D7\uFF09", // "キュゥ～ （×＿×）"
    u"(o\uFF61o;)", // "(o｡o;)"
    u"(\u25CE-\u25CE)", // "(◎-◎)"
    u"(-_-;)", // "(-_-;)"
    u"(=_=;)", // "(=_=;)"
    u"(@-@;)", // "(@-@;)"
    u"(@_@,", // "(@_@,"
    u"(@_@)", // "(@_@)"
    u"(\uFF9F\u3007\uFF9F;)", // "(ﾟ〇ﾟ;)"
    u"(\uFF9F\u0434\uFF9F)\uFF8F\uFF7C\uFF9E\?", // "(ﾟдﾟ)ﾏｼﾞ?"
    u"\u30FD( \u00B4\u30FC`)\u30CE\u3000\uFF8F\uFF81\uFF9E\?", // "ヽ( ´ー`)ノ　ﾏﾁﾞ?"
    u"\u30FD(\u00B4\u03C0`)\u30CE\u3000\uFF8F\uFF7C\uFF9E\uFF83\uFF9E\?", // "ヽ(´π`)ノ　ﾏｼﾞﾃﾞ?"
    u"(;\u00B4\u0414`)\uFF8E\uFF9D\uFF84\uFF6F\uFF7D\uFF76", // "(;´Д`)ﾎﾝﾄｯｽｶ"
    u"\u30FD(;\uFF9F\u0414\uFF9F)\uFF89", // "ヽ(;ﾟДﾟ)ﾉ"
};

// その他 (button 7), 65 entries
constexpr QStringView Other[] = {
    u"(\uFF89_\uFF65\uFF61)\u30A2\u30EA\u30AC\u30C8", // "(ﾉ_･｡)アリガト"
    u"('-'*)\u30AA\u30CF\u30C4\u266A", // "('-'*)オハツ♪"
    u"\u304A\uFF3E\uFF0D\uFF3E\u308B", // "お＾－＾る"
    u"|\u30FB\uFF09\u30C1\u30E9", // "|・）チラ"
    u"(^_^)(^^ ) \u30B9\u30EA\u30B9\u30EA", // "(^_^)(^^ ) スリスリ"
    u"(;\uFFE2_\uFFE2)", // "(;￢_￢)"
    u"(;\uFFE2_\uFFE2) \u3058\uFF5E\u3063 ", // "(;￢_￢) じ～っ "
    u"(^\u4EBA^;)\u305F\u306E\u3080\uFF5E\uFF01", // "(^人^;)たのむ～！"
    u"\u30FD(\u00B4\u3078`\uFF1B)\uFF89", // "ヽ(´へ`；)ﾉ"
    u"(^-^)//\"\uFF8A\uFF9F\uFF81\uFF8A\uFF9F\uFF81", // "(^-^)//"ﾊﾟﾁﾊﾟﾁ"
    u"( ^_^)\uFF0F\u25A1\u2606\u25A1\uFF3C(^_^ )\u30AB\u30F3\u30D1\uFF5E\u30A4\u266A", // "( ^_^)／□☆□＼(^_^ )カンパ～イ♪"
    u"(((\uFF3C\uFF08\uFF20v\uFF20\uFF09\uFF0F))) \u9154\u3063\u3066\u306A\u3044\u30BE\u3049\u30FC", // "(((＼（＠v＠）／))) 酔ってないゾぉー"
    u"(^^)\uFF0F\uFF3C(^^) \u3060\u3093\u3051\u3064", // "(^^)／＼(^^) だんけつ"
    u"(\u3000\u30FB\u30FB)\u2015\u2015*\u2015\u2015(\u30FB\u30FB\u3000) \u30D0\u30C1\u30D0\u30C1", // "(　・・)――*――(・・　) バチバチ"
    u"(\uFF5E\uFF3E\uFF3E\uFF09\uFF5E \u30C0\u30F3\u30B9\uFF5E", // "(～＾＾）～ ダンス～"
    u"( \u2229_\u2229)_\u65E6~~ \u306F\u3044\u3000\u304A\u8336", // "( ∩_∩)_旦~~ はい　お茶"
    u"( ^\u2010^)_\u4E14~~\u304A\u8336\u3069\u3046\u305E", // "( ^‐^)_且~~お茶どうぞ"
    u"\uFF08\u30FB\u30FB\uFF1B\uFF09", // "（・・；）"
    u"\uFF08\u30FB\u30FB\u3000\uFF09\uFF08\u3000\u30FB\u30FB\uFF09", // "（・・　）（　・・）"
    u"\uFF08\u30FB\u30FB\u3000\uFF09\uFF08\u3000\u30FB\u30FB\uFF09\uFF1F\uFF1F", // "（・・　）（　・・）？？"
    u"(o_ _)o \u30C9\u30C6\u30C3!", // "(o_ _)o ドテッ!"
    u"(o_ _)o \u30D1\u30BF\u30C3", // "(o_ _)o パタッ"
    u"\?(\u309C_\u3002)\?(\u3002_\u309C)\?\uFF08\u8B0E\uFF09", // "?(゜_。)?(。_゜)?（謎）"
    u"\uFF4F\uFF08\uFF3E\uFF4F\uFF3E\uFF09\uFF4F\u30C9\u30AD\u30C9\u30AD", // "ｏ（＾ｏ＾）ｏドキドキ"
    u"(\uFF9F-\uFF9F*)(\uFF61_\uFF61*)(\uFF9F-\uFF9F*)(\uFF61_\uFF61*)\uFF73\uFF9D\uFF73\uFF9D", // "(ﾟ-ﾟ*)(｡_｡*)(ﾟ-ﾟ*)(｡_｡*)ｳﾝｳﾝ"
    u"o(^^o)(o^^o)(o^^)o", // "o(^^o)(o^^o)(o^^)o"
    u"8(^\u2207^8)(8^\u2207^)8", // "8(^∇^8)(8^∇^)8"
    u"\u044A( \uFF9F\uFF70\uFF3E)", // "ъ( ﾟｰ＾)"
    u"\u03C3(^_^;", // "σ(^_^;"
    u"\u03C3(^_^)", // "σ(^_^)"
    u"\u03C3(^_^) \u79C1\?", // "σ(^_^) 私?"
    u"\uFF08\uFF3E3\uFF3E\uFF09\u30C1\u30E5\u30C3", // "（＾3＾）チュッ"
    u"\u30C1\u30E5\u30C3\uFF08\uFF3E\u03B5\uFF3E\uFF09", // "チュッ（＾ε＾）"
    u"(\u309C\u309C\uFF1B)\uFF3C\uFF08\uFF0D\uFF0D\uFF09\u30AA\u30A4\u30AA\u30A4", // "(゜゜；)＼（－－）オイオイ"
    u"\u03A8(\uFF40\u25BD\u00B4)\u03A8 \u546A\u3063\u3066\u3084\u308B\uFF5E", // "Ψ(｀▽´)Ψ 呪ってやる～"
    u"\u03C6(\uFF0E\uFF0E)", // "φ(．．)"
    u"\u3006(\u3002\u3002)", // "〆(。。)"
    u"\u03C6^_^", // "φ^_^"
    u"\u03C6(\uFF0E\uFF0E)\u30E1\u30E2\u30E1\u30E2", // "φ(．．)メモメモ"
    u"\u03C6\uFF08\uFFE2\u03B5\uFFE2 \uFF09\uFF2D \u3079\u3093\u304D\u3087", // "φ（￢ε￢ ）Ｍ べんきょ"
    u"((((((^_^;)\u30B5\u30B5\u30B5\u30C3", // "((((((^_^;)サササッ"
    u"\uFF08\uFF08\uFF08((((^^;)\u30B5\u30B5\u30B5\u30C3", // "（（（((((^^;)サササッ"
    u"\u03B5=\u03B5=\u250F( \u30FB\uFF3F\u30FB\uFF09\u251B", // "ε=ε=┏( ・＿・）┛"
    u"\uFF3C(\u30FB_\uFF3C) (\uFF0F_\u30FB)\uFF0F", // "＼(・_＼) (／_・)／"
    u"\uFF08\u03B5_\u03B5\uFF09", // "（ε_ε）"
    u"(;~0~)", // "(;~0~)"
    u"(\u30FB)(\u30FB)", // "(・)(・)"
    u"( * )( * )", // "( * )( * )"
    u"(\u25BC\u25BC)", // "(▼▼)"
    u"( \uFF9Fo\uFF9F)", // "( ﾟoﾟ)"
    u"\uFF08\u30FB\u4EBA\u30FB\uFF09\u666E\u901A\u4E73", // "（・人・）普通乳"
    u"(o)(o) \u666E\u901A\u4E73", // "(o)(o) 普通乳"
    u"( o )( o ) \u3067\u304B\u4E73", // "( o )( o ) でか乳"
    u"( @ )( @ ) \u3067\u304B\u4E73", // "( @ )( @ ) でか乳"
    u"(q )( p) \u3088\u308A\u4E73", // "(q )( p) より乳"
    u"| + + | \u3061\u3087\u3063\u3068\u4E73", // "| + + | ちょっと乳"
    u"| . . | \u304A\u3068\u3053\u4E73", // "| . . | おとこ乳"
    u"( . . ) \u76F8\u64B2\u4E73", // "( . . ) 相撲乳"
    u"( Y ) \u3088\u305B\u3066\u3042\u3052\u4E73", // "( Y ) よせてあげ乳"
    u"U U \u305F\u308C\u4E73", // "U U たれ乳"
    u"V V \u305F\u308C\u4E73", // "V V たれ乳"
    u"\uFF08\u25CE\uFF09\uFF08\u25CE\uFF09\u3067\u304B\u4E73\u308A\u3093", // "（◎）（◎）でか乳りん"
    u"\uFF08 \u2605 )( \u2605 \uFF09\u30B9\u30C8\u30EA\u30C3\u30D1\u30FC\u4E73", // "（ ★ )( ★ ）ストリッパー乳"
    u"\uFF08\u3002\u03BB \u3002\uFF09\u30DB\u30EB\u30B9\u30BF\u30A4\u30F3\u4E73", // "（。λ 。）ホルスタイン乳"
    u"\uFF3C)(\uFF0F \u3060\u3063\u3061\u3085\u3046\u306E\u4E73", // "＼)(／ だっちゅうの乳"
};

// 海外 (button 8), 18 entries
constexpr QStringView Overseas[] = {
    u":)", // ":)"
    u":-D", // ":-D"
    u":-O", // ":-O"
    u"8-O", // "8-O"
    u":-#", // ":-#"
    u":-(", // ":-("
    u":-)", // ":-)"
    u":->", // ":->"
    u":-p", // ":-p"
    u":*", // ":*"
    u"[]", // "[]"
    u";-)", // ";-)"
    u"O:-)", // "O:-)"
    u"<:-", // "<:-"
    u":>", // ":>"
    u":@", // ":@"
    u":<", // ":<"
    u":{", // ":{"
};

// バイバイ (button 11), 9 entries
constexpr QStringView ByeBye[] = {
    u"(^.^)/~~~", // "(^.^)/~~~"
    u"(^o^)/~~~~~", // "(^o^)/~~~~~"
    u"(^_^)\uFF0F~~\u30D0\u30A4\u30D0\u30FC\u30A4\uFF01", // "(^_^)／~~バイバーイ！"
    u" (^-^)/~ \u30DE\u30BF\u30CD\u30C3", // " (^-^)/~ マタネッ"
    u"(=\u2312-\u2312=)/~~~", // "(=⌒-⌒=)/~~~"
    u"(~_~\uFF92)\uFF0F~~~~~", // "(~_~ﾒ)／~~~~~"
    u"(-_-)/~~~~", // "(-_-)/~~~~"
    u"(T0T)/~~", // "(T0T)/~~"
    u"( ; _ ; )/~~~", // "( ; _ ; )/~~~"
};

// ゴメン (button 12), 5 entries
constexpr QStringView Sorry[] = {
    u"m(_ _)m", // "m(_ _)m"
    u"<(_ _)>", // "<(_ _)>"
    u"m( \uFF0E\uFF0E)m \u53CD\u7701", // "m( ．．)m 反省"
    u"m(_ _;)m \u3059\u307E\u3093", // "m(_ _;)m すまん"
    u"\uFF3C(_ _) \u30CF\u30F3\u30BB\u30A4", // "＼(_ _) ハンセイ"
};

// ふぅ～ (button 13), 13 entries
constexpr QStringView Sigh[] = {
    u"-y(^\uFF61^)\uFF61oO\u25CB", // "-y(^｡^)｡oO○"
    u"\uFF9F\uFF9F\uFF9F\uFF9F\uFF9F-y(^\uFF61^)\uFF61o0\u25CB", // "ﾟﾟﾟﾟﾟ-y(^｡^)｡o0○"
    u"(-.-\uFF92)y-~~~", // "(-.-ﾒ)y-~~~"
    u"\u03C4( -\uFF61-)\uFF61oO \u3075\uFF5E\uFF5E", // "τ( -｡-)｡oO ふ～～"
    u"(\u00B4\uFF70`)y-~~ ", // "(´ｰ`)y-~~ "
    u"(-\uFF61-)y-\uFF9F\uFF9F\uFF9F", // "(-｡-)y-ﾟﾟﾟ"
    u"(-.-)y-~~~", // "(-.-)y-~~~"
    u"(>\uFF61<)y-\uFF9F\uFF9F\uFF9F", // "(>｡<)y-ﾟﾟﾟ"
    u"(>.<)y-~~~", // "(>.<)y-~~~"
    u"(\u00D7\uFF61\u00D7\uFF09y-~~~", // "(×｡×）y-~~~"
    u"(\uFF1B\uFF9F\uFF61\u03BE\u3000\u3075\u3046\u3063", // "(；ﾟ｡ξ　ふうっ"
    u"(\u00B4\uFF8D\uFF40;)\uFF8A\uFF67", // "(´ﾍ｀;)ﾊｧ"
    u"\u2510('\uFF5E`\uFF1B)\u250C", // "┐('～`；)┌"
};

// ことば (button 14), 15 entries
constexpr QStringView Words[] = {
    u"(\u7B11)", // "(笑)"
    u"(\u7206)", // "(爆)"
    u"(\u6012)", // "(怒)"
    u"(\u697D)", // "(楽)"
    u"(\u559C)", // "(喜)"
    u"(\u5618)", // "(嘘)"
    u"(\u7206)", // "(爆)"
    u"(\u6838\u7206)", // "(核爆)"
    u"(\u88AB\u7206)", // "(被爆)"
    u"(\u82E6\u7B11)", // "(苦笑)"
    u"(\u53F7\u6CE3)", // "(号泣)"
    u"(\u81EA\u7206)", // "(自爆)"
    u"(\u8B0E)", // "(謎)"
    u"(\u306B\u3084\u308A)", // "(にやり)"
    u"(\u306F\u3042\u3068)", // "(はあと)"
};

// 寝る (button 15), 8 entries
constexpr QStringView Sleeping[] = {
    u"(-_-)zzz", // "(-_-)zzz"
    u"(-_-)zzz\uFF65\uFF65\uFF65", // "(-_-)zzz･･･"
    u"(-_-)zzz'''", // "(-_-)zzz'''"
    u"(-_-)\u3002oO\u25CBzzZ", // "(-_-)。oO○zzZ"
    u"(\u0398.\u0398)\u3059\u3084\u3059\u3084", // "(Θ.Θ)すやすや"
    u"\uFF3C(\u0398o\u0398)\u30CE\u3075\u3041\uFF5E\u3042", // "＼(ΘoΘ)ノふぁ～あ"
    u"(+.+)(-.-)(_ _)..zzZZ\u3082\u3046\u3060\u3081", // "(+.+)(-.-)(_ _)..zzZZもうだめ"
    u"\u304A\uFF08\uFF3E0\uFF3E\uFF09\u3084\uFF08\uFF3E\uFF2F\uFF3E\uFF09\u3059\uFF08\uFF3E\uFF0E\uFF3E\uFF09\u307F\uFF08\uFF3E\u221E\uFF3E\uFF09\uFF0F~", // "お（＾0＾）や（＾Ｏ＾）す（＾．＾）み（＾∞＾）／~"
};

// キャラ (button 16), 20 entries
constexpr QStringView Figures[] = {
    u"\u266A", // "♪"
    u"\u25CF~* \u7206\u5F3E", // "●~* 爆弾"
    u"\uFF23=\uFF1E\uFF9F\u03B6\uFF09 \u30B2\u30C3\u30D7", // "Ｃ=＞ﾟζ） ゲップ"
    u"<\uFF9F)))\u5F61", // "<ﾟ)))彡"
    u">\uFF9F)))\u5F61", // ">ﾟ)))彡"
    u"(*^^)/\u3002\u30FB:*:\u30FB\u00B0\u2605,\u3002\u30FB:*:\u30FB\u00B0", // "(*^^)/。・:*:・°★,。・:*:・°"
    u".\uFF61o\u25CB", // ".｡o○"
    u"~>\uFF9F)\uFF5E\uFF5E\uFF5E", // "~>ﾟ)～～～"
    u"\u03A3^)\uFF0F \u30AB\u30A2\uFF5E", // "Σ^)／ カア～"
    u"U^\u30A7^U", // "U^ェ^U"
    u"\u25B3\uFF9F\u2640\uFF9F\u25B3", // "△ﾟ♀ﾟ△"
    u"\u25BC=\uFF9F\uFF74\uFF9F=\u25BC\u30CE", // "▼=ﾟｴﾟ=▼ノ"
    u"\u25B2=^\u212B^=\u25B2", // "▲=^Å^=▲"
    u"-\u25CB\u25CB\u25CB\u2015\u3060\u3093\u3054\uFF13\u5144\u5F1F", // "-○○○―だんご３兄弟"
    u"\u25BCo@\u30A7@o\u25BC \u30D4\u30AB\u30C1\u30E5\u30A5\uFF5E", // "▼o@ェ@o▼ ピカチュゥ～"
    u"\uFF08\uFF08\u2261\uFF3E\u2640\uFF3E\u2261\uFF09\uFF09\u30C9\u30E9\u3048\u3082\u3093", // "（（≡＾♀＾≡））ドラえもん"
    u"(V)o\\o(V)", // "(V)o\o(V)"
    u"o(\uFF05)\u25CB \u30B8\u30E5\u30EF\u30C3\uFF01", // "o(％)○ ジュワッ！"
    u"\uFF3C(0\\0)\u309D\u4EEE\u9762\u30E9\u30A4\u30C0\u30FC", // "＼(0\0)ゝ仮面ライダー"
    u"\u266A\u2514|\u2235|\u2510\u266A\u2514|\u2235|\u2518\u266A\u250C|\u2235|\u2518\u266A", // "♪└|∵|┐♪└|∵|┘♪┌|∵|┘♪"
};

// タグ (button 17), 6 entries
constexpr QStringView Tags[] = {
    u"<font face=symbol color=ffa0ff size=5>\uFF69</font>\u306F\u3042\u3068", // "<font face=symbol color=ffa0ff size=5>ｩ</font>はあと"
    u"<font face=wingdings>J</font> \u30B9\u30DE\u30A4\u30EA\u30FC", // "<font face=wingdings>J</font> スマイリー"
    u"<font face=wingdings>N</font> \u9AD1\u9ACF", // "<font face=wingdings>N</font> 髑髏"
    u"<font face=wingdings>M</font> \u7206\u5F3E", // "<font face=wingdings>M</font> 爆弾"
    u"<font face=wingdings>A</font> \u30D6\u30A4\u30C3\uFF01", // "<font face=wingdings>A</font> ブイッ！"
    u"<font face=wingdings>S</font> \u6D99", // "<font face=wingdings>S</font> 涙"
};

struct Genre
{
    int button;
    QStringView caption;
    QStringView reading;
    std::span<const QStringView> entries;
};

// In button order; buttons 9 (the user data) and 10 (exit) own no genre. The captions
// are the buttons' own, and their readings drop the long wave dash that ends ふぅ～,
// which no one types.
constexpr Genre Genres[] = {
    {1, u"\u7B11\u3044", u"\u308F\u3089\u3044", Laughter},                   // 笑い わらい
    {2, u"\u6012\u308A", u"\u3044\u304B\u308A", Anger},                      // 怒り いかり
    {3, u"\u7167\u308C", u"\u3066\u308C", Embarrassment},                    // 照れ てれ
    {4, u"\u7121\u8868\u60C5", u"\u3080\u3072\u3087\u3046\u3058\u3087\u3046", BlankFace}, // 無表情 むひょうじょう
    {5, u"\u6CE3\u304D", u"\u306A\u304D", Crying},                           // 泣き なき
    {6, u"\u9A5A\u304D", u"\u304A\u3069\u308D\u304D", Surprise},            // 驚き おどろき
    {7, u"\u305D\u306E\u4ED6", u"\u305D\u306E\u305F", Other},               // その他 そのた
    {8, u"\u6D77\u5916", u"\u304B\u3044\u304C\u3044", Overseas},            // 海外 かいがい
    {11, u"\u30D0\u30A4\u30D0\u30A4", u"\u3070\u3044\u3070\u3044", ByeBye}, // バイバイ ばいばい
    {12, u"\u30B4\u30E1\u30F3", u"\u3054\u3081\u3093", Sorry},              // ゴメン ごめん
    {13, u"\u3075\u3045\uFF5E", u"\u3075\u3045", Sigh},                      // ふぅ～ ふぅ
    {14, u"\u3053\u3068\u3070", u"\u3053\u3068\u3070", Words},              // ことば ことば
    {15, u"\u5BDD\u308B", u"\u306D\u308B", Sleeping},                        // 寝る ねる
    {16, u"\u30AD\u30E3\u30E9", u"\u304D\u3083\u3089", Figures},            // キャラ きゃら
    {17, u"\u30BF\u30B0", u"\u305F\u3050", Tags},                            // タグ たぐ
};
// clang-format on

const Genre *findGenre(int buttonNumber)
{
    for (const Genre &genre : Genres) {
        if (genre.button == buttonNumber)
            return &genre;
    }
    return nullptr;
}

} // namespace

QStringList Catalogue::genreList(int buttonNumber)
{
    const Genre *genre = findGenre(buttonNumber);
    if (!genre)
        return {};
    QStringList list;
    list.reserve(qsizetype(genre->entries.size()));
    // The literals live for the whole run, so the strings can share them instead of
    // copying; a caller that changes one gets its own copy as usual.
    for (QStringView entry : genre->entries)
        list.append(QString::fromRawData(entry.data(), entry.size()));
    return list;
}

QString Catalogue::caption(int buttonNumber)
{
    const Genre *genre = findGenre(buttonNumber);
    return genre ? genre->caption.toString() : QString();
}

QString Catalogue::reading(int buttonNumber)
{
    const Genre *genre = findGenre(buttonNumber);
    return genre ? genre->reading.toString() : QString();
}

QList<int> Catalogue::genreButtons()
{
    QList<int> buttons;
    buttons.reserve(std::size(Genres));
    for (const Genre &genre : Genres)
        buttons.append(genre.button);
    return buttons;
}
