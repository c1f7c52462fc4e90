#include "FailureText.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// As the user reads a count: "32,767".
QString grouped(qint64 number)
{
    return QLocale(QLocale::English).toString(number);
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
        return u"かおぴたのファイルはユーザーデータにできません。"_s;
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

} // namespace FailureText
