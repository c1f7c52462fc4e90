#include "SettingsWriter.h"

#include "Cp932Codec.h"
#include "TextFile.h"
#include "UserDataName.h"

#include <charconv>

using namespace Qt::StringLiterals;

namespace {

QString displaySizeWord(DisplaySize size)
{
    switch (size) {
    case DisplaySize::Large: return u"Large"_s;
    case DisplaySize::Small: return u"Small"_s;
    case DisplaySize::Regular: break;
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
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                            std::chars_format::fixed);
    if (error != std::errc())
        return u"0"_s;
    return QString::fromLatin1(buffer, end - buffer);
}

std::optional<QByteArray> SettingsWriter::format(float top, float left, DisplaySize size,
                                                 const QString &userDataName)
{
    // A name with a line end in it would spill into a seventh line.
    if (!UserDataName::hasNameCharacters(userDataName))
        return std::nullopt;
    const QString lines[] = {
        u"[Top],[Left]"_s,
        formatNumber(top) + u',' + formatNumber(left),
        u"[Display]"_s,
        displaySizeWord(size),
        u"[UserDataFile]"_s,
        userDataName,
    };
    Cp932Codec codec;
    QByteArray bytes;
    for (const QString &line : lines) {
        // Escapes allowed: a name read from the settings file goes back as its bytes.
        const std::optional<QByteArray> encoded = codec.encode(line, Cp932Codec::Escapes::Allow);
        if (!encoded)
            return std::nullopt;
        bytes += *encoded;
        bytes += "\r\n";
    }
    return bytes;
}

Result SettingsWriter::write(const QString &path, float top, float left, DisplaySize size,
                             const QString &userDataName)
{
    const std::optional<QByteArray> bytes = format(top, left, size, userDataName);
    if (!bytes)
        return Result::failure(Result::Code::Unencodable);
    // Written by a rename over whatever stands at the name: a link there (to the
    // executable, say) must not have the settings written into the file it names.
    return TextFile::replace(path, *bytes, std::nullopt, TextFile::Links::Replace);
}
