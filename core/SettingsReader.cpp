#include "SettingsReader.h"

#include "Cp932Codec.h"
#include "EncodingDetector.h"
#include "LineSplitter.h"
#include "UserDataName.h"
#include "Utf8Codec.h"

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
    explicit NumberText(QStringView text)
        : m_text(text)
    {
    }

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

// The settings file read a line at a time, each line in the file's encoding (UTF-8 when
// it has a byte order mark or is valid UTF-8, as this program writes it; CP932 when not,
// as it wrote it before and as it is on Windows). A read past the last line closes the
// file and keeps the current line; any read after that fails.
class LineReader
{
public:
    explicit LineReader(QByteArrayView bytes)
    {
        const EncodingDetector::Detected detected = EncodingDetector::detect(bytes);
        m_utf8 = detected.encoding == EncodingDetector::Encoding::Utf8;
        m_lines =
            LineSplitter::split(bytes.sliced(detected.bom ? EncodingDetector::Bom.size() : 0));
    }

    bool read()
    {
        if (!m_open)
            return false;
        if (m_next == m_lines.size()) {
            m_open = false;
        } else {
            m_currentBytes = m_lines[m_next++];
            m_current = m_utf8 ? Utf8Codec::decode(m_currentBytes) : m_codec.decode(m_currentBytes);
        }
        return true;
    }
    const QString &current() const { return m_current; }
    // The current line in CP932 where the file reads as UTF-8 and the line is valid UTF-8
    // as well: the other way the same bytes can name a file. Empty otherwise.
    QString currentAsCp932()
    {
        if (!m_utf8 || !Utf8Codec::isValid(m_currentBytes))
            return {};
        return m_codec.decode(m_currentBytes);
    }

private:
    Cp932Codec m_codec;
    bool m_utf8 = false;
    QList<QByteArrayView> m_lines;
    qsizetype m_next = 0;
    bool m_open = true;
    QByteArrayView m_currentBytes;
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
    const QStringList parts = file.current().isEmpty() ? QStringList() : file.current().split(u',');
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
    // The stored name goes through the rule every user data name does. Half-width katakana
    // in pairs (ﾈｺ is C8 BA) are valid UTF-8 as well: a file in CP932 that holds nothing
    // else reads as UTF-8, and its name is then found only by its CP932 reading.
    auto names = [&bareNameExists](const QString &name) {
        return UserDataName::checkName(name) && bareNameExists(name);
    };
    if (names(file.current())) {
        outcome.userDataName = file.current();
    } else if (const QString cp932 = file.currentAsCp932();
               cp932 != file.current() && names(cp932)) {
        outcome.userDataName = cp932;
    }

    outcome.enableEditDataCheck = true;
    return outcome;
}
