#include "SettingsWriter.h"

#include "UserDataName.h"

#include <charconv>

using namespace Qt::StringLiterals;

namespace {

QString displaySizeWord(DisplaySize size)
{
    switch (size) {
    case DisplaySize::Large:
        return u"Large"_s;
    case DisplaySize::Small:
        return u"Small"_s;
    case DisplaySize::Regular:
        break;
    }
    return u"Regular"_s;
}

} // namespace

QString SettingsWriter::formatNumber(float value)
{
    // The reader takes the leading number of each part, so the text must never turn to
    // an exponent form; "-0" would only look odd.
    if (value == 0.0f)
        return u"0"_s;
    // Fixed notation in the fewest digits that read back as the same float (a double
    // conversion would print 0.1f as 0.10000000149011612). FLT_MAX and the smallest
    // subnormal both fit in 64 characters.
    char buffer[128];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc())
        return u"0"_s;
    return QString::fromLatin1(buffer, end - buffer);
}

std::optional<QByteArray> SettingsWriter::format(float top, float left, DisplaySize size,
                                                 const QString &userDataName)
{
    // The name goes through the rule every user data name does: one with a line end in it
    // would spill into a seventh line, one that is no valid UTF-16 has no UTF-8.
    if (!UserDataName::checkName(userDataName))
        return std::nullopt;
    const QString lines[] = {
        u"[Top],[Left]"_s,   formatNumber(top) + u',' + formatNumber(left),
        u"[Display]"_s,      displaySizeWord(size),
        u"[UserDataFile]"_s, userDataName,
    };
    // UTF-8, the system's code page here: for an ASCII name the bytes of code page 932.
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}
