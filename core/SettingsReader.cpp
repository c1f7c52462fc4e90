#include "SettingsReader.h"

#include "Cp932Codec.h"
#include "LineSplitter.h"
#include "UserDataName.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

using namespace Qt::StringLiterals;

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isSign(QChar c)
{
    return c == u'+' || c == u'-';
}

// The start of a part of the position line, read from the left into the ASCII text
// std::from_chars takes.
class NumberText
{
public:
    explicit NumberText(QStringView text) : m_text(text) {}

    // Leading blanks, a sign, digits with an optional fraction. False when no digit came.
    bool takeMantissa()
    {
        while (next() == u' ' || next() == u'\t')
            ++m_pos;
        if (isSign(next()))
            takeSign();
        bool digits = takeDigits();
        if (next() == u'.') {
            m_number += '.';
            ++m_pos;
            digits = takeDigits() || digits;
        }
        return digits;
    }

    // An exponent counts only when digits follow it: "5e" and "5e+" are 5.
    void takeExponent()
    {
        if (next() != u'e' && next() != u'E')
            return;
        const qsizetype afterE = m_pos + 1;
        const qsizetype digitsAt = isSign(at(afterE)) ? afterE + 1 : afterE;
        if (!isDigit(at(digitsAt)))
            return;
        m_number += 'e';
        m_pos = afterE;
        if (isSign(next()))
            m_number += char(m_text[m_pos++].unicode());
        takeDigits();
    }

    // Always finite: a value beyond the range of float counts as no number, since no
    // window can be there.
    float value() const
    {
        float result = 0.0f;
        const auto [end, error] =
            std::from_chars(m_number.data(), m_number.data() + m_number.size(), result);
        Q_UNUSED(end);
        if (error != std::errc() || !std::isfinite(result))
            return 0.0f;
        return result;
    }

private:
    QChar at(qsizetype i) const { return i < m_text.size() ? m_text[i] : QChar(); }
    QChar next() const { return at(m_pos); }

    // A plus sign says nothing std::from_chars needs to hear.
    void takeSign()
    {
        if (next() == u'-')
            m_number += '-';
        ++m_pos;
    }

    bool takeDigits()
    {
        const qsizetype start = m_pos;
        for (; isDigit(next()); ++m_pos)
            m_number += char(m_text[m_pos].unicode());
        return m_pos > start;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    std::string m_number;
};

// The number a part of the position line starts with, 0 when it starts with none:
// leading blanks, a sign, digits with an optional fraction and an optional exponent.
float leadingNumber(QStringView text)
{
    NumberText number(text);
    if (!number.takeMantissa())
        return 0.0f;
    number.takeExponent();
    return number.value();
}

DisplaySize displaySizeFromWord(const QString &word)
{
    if (word == u"Large" || word == u"大きく")
        return DisplaySize::Large;
    if (word == u"Small" || word == u"小さく")
        return DisplaySize::Small;
    return DisplaySize::Regular;
}

// The stored name has the characters of every other user data name (a bare name, no
// control characters), and the wildcards of a directory look-up would match other
// names than the one stored.
bool canNameUserData(const QString &name)
{
    return UserDataName::hasNameCharacters(name) && !name.contains(u'*') && !name.contains(u'?');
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
                                     const std::function<bool(const QString &)> &bareNameExists,
                                     bool whole)
{
    if (!whole) {
        const qsizetype lastEnd = std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r'));
        bytes = bytes.first(lastEnd + 1);
    }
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
    outcome.topTwips = leadingNumber(parts[0]);
    if (parts.size() < 2)
        return outcome;
    outcome.leftTwips = leadingNumber(parts[1]);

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
