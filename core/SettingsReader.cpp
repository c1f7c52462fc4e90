#include "SettingsReader.h"

#include "Cp932Codec.h"
#include "LineSplitter.h"
#include "ProgramPaths.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <string>

using namespace Qt::StringLiterals;

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The number a part of the position line starts with, 0 when it starts with none:
// leading blanks, a sign, digits with an optional fraction and an optional exponent.
// Always finite: a value beyond the range of float counts as no number, since no window
// can be there.
float leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    std::string number;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            number += '-';
        ++i;
    }
    bool digits = false;
    for (; i < text.size() && isDigit(text[i]); ++i, digits = true)
        number += char(text[i].unicode());
    if (i < text.size() && text[i] == u'.') {
        number += '.';
        for (++i; i < text.size() && isDigit(text[i]); ++i, digits = true)
            number += char(text[i].unicode());
    }
    if (!digits)
        return 0.0f;
    // An exponent counts only when digits follow it: "5e" and "5e+" are 5.
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            exponent += char(text[j++].unicode());
        if (j < text.size() && isDigit(text[j])) {
            for (; j < text.size() && isDigit(text[j]); ++j)
                exponent += char(text[j].unicode());
            number += exponent;
        }
    }
    float value = 0.0f;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value);
    Q_UNUSED(end);
    if (error != std::errc() || !std::isfinite(value))
        return 0.0f;
    return value;
}

DisplaySize displaySizeFromWord(const QString &word)
{
    if (word == u"Large" || word == u"大きく")
        return DisplaySize::Large;
    if (word == u"Small" || word == u"小さく")
        return DisplaySize::Small;
    return DisplaySize::Regular;
}

// The stored name may only name a file inside the program folder, and the wildcards of
// a directory look-up would match other names than the one stored.
bool canNameUserData(const QString &name)
{
    return ProgramPaths::isBareFileName(name) && !name.contains(u'*') && !name.contains(u'?');
}

// The settings file read a line at a time. A read past the last line closes the file
// and keeps the current line; any read after that fails.
class LineReader
{
public:
    explicit LineReader(QByteArrayView bytes) : m_lines(LineSplitter::split(bytes)) {}

    bool read()
    {
        if (!m_open)
            return false;
        if (m_next == m_lines.size())
            m_open = false;
        else
            m_current = m_codec.decode(m_lines[m_next++]);
        return true;
    }
    const QString &current() const { return m_current; }

private:
    Cp932Codec m_codec;
    QList<QByteArrayView> m_lines;
    qsizetype m_next = 0;
    bool m_open = true;
    QString m_current;
};

} // namespace

SettingsOutcome SettingsReader::read(QByteArrayView bytes,
                                     const std::function<bool(const QString &)> &bareNameExists)
{
    // Every early return keeps what was applied up to there.
    SettingsOutcome outcome;
    LineReader file(bytes);

    if (!file.read() || file.current() != u"[Top],[Left]")
        return outcome;

    if (!file.read())
        return outcome;
    // An empty line has no parts at all, not one empty part.
    const QStringList parts =
        file.current().isEmpty() ? QStringList() : file.current().split(u',');
    if (parts.isEmpty())
        return outcome;
    outcome.top = leadingNumber(parts[0]);
    if (parts.size() < 2)
        return outcome;
    outcome.left = leadingNumber(parts[1]);

    if (!file.read() || file.current() != u"[Display]")
        return outcome;
    if (!file.read())
        return outcome;
    outcome.displaySize = displaySizeFromWord(file.current());

    if (!file.read() || file.current() != u"[UserDataFile]")
        return outcome;
    if (!file.read())
        return outcome;
    if (canNameUserData(file.current()) && bareNameExists(file.current()))
        outcome.userDataName = file.current();

    outcome.enableEditDataCheck = true;
    return outcome;
}
