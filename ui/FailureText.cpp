#include "FailureText.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// As the user reads a count: "32,767".
QString grouped(qint64 number)
{
    return QLocale(QLocale::English).toString(number);
}

QString codePoint(char32_t c)
{
    return u"U+"_s + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
}

} // namespace

namespace FailureText {

QString reason(const Result &result)
{
    if (!result.reason().isEmpty())
        return result.reason();
    switch (result.code()) {
    case Result::Code::NotRegularFile:
        return u"通常のファイルではありません。"_s;
    case Result::Code::TooLarge:
        return u"ファイルが大きすぎます。"_s;
    case Result::Code::Busy:
        return u"ほかのかおぴたがファイルを使用中です。"_s;
    case Result::Code::LinkNotOwned:
        return u"ほかのユーザーのシンボリックリンクはたどりません。"_s;
    case Result::Code::OwnedByAnother:
        return u"ほかのユーザーのファイルです。"_s;
    case Result::Code::ProgramFile:
        return u"このファイルはかおぴた自身が使うため、ユーザーデータにはできません。"_s;
    case Result::Code::Unencodable: {
        // Naming the character and the file's encoding tells the user that another file
        // (a new one is UTF-8) can hold it.
        const std::optional<Result::Unstorable> &unstorable = result.unstorable();
        if (!unstorable)
            return {};
        return u"「"_s + QString::fromUcs4(&unstorable->character, 1) + u"」("_s
            + codePoint(unstorable->character) + u") は "_s + unstorable->encoding
            + u" のファイルには保存できません。"_s;
    }
    case Result::Code::TooManyEntries:
        return u"登録できる顔文字は%1個までです。"_s.arg(grouped(result.limit()));
    case Result::Code::LineTooLong: {
        QString text = u"1行は%1文字までです"_s.arg(grouped(result.limit()));
        if (result.lineNumber() > 0)
            text += u"（%1行目）"_s.arg(result.lineNumber());
        return text + u'。';
    }
    case Result::Code::EncodingWouldChange:
        return u"削除すると、残りの行が CP932 ではなく UTF-8 として読まれます。"_s;
    default:
        return {};
    }
}

QString refusedName(const Result &refusal)
{
    switch (refusal.code()) {
    case Result::Code::ProgramFile:
        return reason(refusal);
    case Result::Code::NameNotUtf8:
        return u"このファイルの名前は UTF-8 ではないため、かおぴたでは使えません。\n"
               u"ファイルマネージャーなどで名前を付け直してから選んでください。"_s;
    default:
        break;
    }
    if (refusal.limit() > 0)
        return u"ファイル名が長すぎます。ファイル名は UTF-8 で %1 バイトまでです。"_s.arg(
            refusal.limit());
    const std::optional<Result::Unstorable> &refused = refusal.unstorable();
    if (!refused)
        return u"このファイル名は使えません。"_s;
    // As a refused text's character is named; one that shows as nothing (a control
    // character, half a surrogate pair) by its code point alone.
    const char32_t c = refused->character;
    const bool visible = c > 0x20 && !(c >= 0x7F && c <= 0x9F) && !(c >= 0xD800 && c <= 0xDFFF);
    const QString named = visible
        ? QString(u"「"_s + QString::fromUcs4(&c, 1) + u"」("_s + codePoint(c) + u')')
        : QString(u"制御文字など見えない文字 ("_s + codePoint(c) + u')');
    return u"ファイル名に使えない文字が含まれています。\n"_s + named
        + u" はファイル名に使えません。"_s;
}

} // namespace FailureText
