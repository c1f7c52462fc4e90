#pragma once

#include "EncodingDetector.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTest>

// User data files as the editors users have leave them, and the entries each holds: the
// file reads them, the user's list lists them, and the window shows them, alike.
struct UserDataFormat {
    const char *row;
    QByteArray bytes;
    QStringList entries;
    EncodingDetector::Encoding encoding;
    bool bom;
    QByteArray lineEnd; // the one a registration writes
};

inline const QList<UserDataFormat> &userDataFormats()
{
    using namespace Qt::StringLiterals;
    using Encoding = EncodingDetector::Encoding;
    const auto utf8 = [](const QString &text) { return text.toUtf8(); };
    const QByteArray bom = EncodingDetector::Bom.toByteArray();
    const QString lenny = u"( ͡° ͜ʖ ͡°)"_s;
    static const QList<UserDataFormat> formats = {
        {"CP932, CR LF",
         "(^_^)\r\n\x8a\xe7\r\n"_ba,
         {u"(^_^)"_s, u"顔"_s},
         Encoding::Cp932,
         false,
         "\r\n"_ba},
        {"CP932, LF", "a\n\x8a\xe7\n"_ba, {u"a"_s, u"顔"_s}, Encoding::Cp932, false, "\n"_ba},
        {"CP932, CR alone", "a\r\x8a\xe7\r"_ba, {u"a"_s, u"顔"_s}, Encoding::Cp932, false, "\r"_ba},
        {"CP932, NEC and IBM codes one a line",
         "\xFA\x4A\r\n\xED\x40\r\n\x87\x90\r\n"_ba,
         {u"Ⅰ"_s, u"纊"_s, u"≒"_s},
         Encoding::Cp932,
         false,
         "\r\n"_ba},
        // ASCII alone is valid UTF-8, and reads the same in either encoding.
        {"empty lines skipped",
         "\r\na\r\n\r\n\r\nb\r\n\r\n"_ba,
         {u"a"_s, u"b"_s},
         Encoding::Utf8,
         false,
         "\r\n"_ba},
        {"no last line end", "a\r\nb"_ba, {u"a"_s, u"b"_s}, Encoding::Utf8, false, "\r\n"_ba},
        {"UTF-8 as a Linux editor saves it",
         utf8(u"(´・ω・`)\n(・∀・)\n"_s),
         {u"(´・ω・`)"_s, u"(・∀・)"_s},
         Encoding::Utf8,
         false,
         "\n"_ba},
        {"UTF-8, CR LF",
         utf8(u"(´・ω・`)\r\n(・∀・)\r\n"_s),
         {u"(´・ω・`)"_s, u"(・∀・)"_s},
         Encoding::Utf8,
         false,
         "\r\n"_ba},
        {"UTF-8 with a byte order mark",
         bom + utf8(u"(・∀・)\r\nb\r\n"_s),
         {u"(・∀・)"_s, u"b"_s},
         Encoding::Utf8,
         true,
         "\r\n"_ba},
        // Each of these is 2-byte UTF-8 that CP932 reads too, without a byte it cannot read:
        // (´ω`) would be (ﾂｴﾏ荏), (°_°) (ﾂｰ_ﾂｰ). Valid UTF-8 is UTF-8, as editors read it.
        {"UTF-8 of 2-byte characters only, as a Linux editor saves it",
         utf8(u"(´ω`)\n(´Д`)\n(°_°)\n(¬_¬)\n"_s),
         {u"(´ω`)"_s, u"(´Д`)"_s, u"(°_°)"_s, u"(¬_¬)"_s},
         Encoding::Utf8,
         false,
         "\n"_ba},
        {"UTF-8 of 2-byte characters that CP932 cannot read",
         utf8(lenny + u"\n(´Д`)\n"_s),
         {lenny, u"(´Д`)"_s},
         Encoding::Utf8,
         false,
         "\n"_ba},
        // The price of the rule: half-width katakana in pairs that are valid UTF-8 as well
        // read as UTF-8, as the editors read them too ("(^^)ﾉｼ" is "(^^)ɼ").
        {"CP932 of katakana pairs that are valid UTF-8 reads as UTF-8",
         "(^^)\xC9\xBC\r\n"_ba,
         {u"(^^)ɼ"_s},
         Encoding::Utf8,
         false,
         "\r\n"_ba},
    };
    return formats;
}

// The one named so; a test that builds on a format's bytes takes them from here.
inline const UserDataFormat &userDataFormat(const char *row)
{
    for (const UserDataFormat &format : userDataFormats()) {
        if (qstrcmp(format.row, row) == 0)
            return format;
    }
    qFatal("no user data format named %s", row);
}

// One row for each format, named after it, with the columns "bytes" and "entries".
inline void addUserDataFormatRows()
{
    for (const UserDataFormat &format : userDataFormats())
        QTest::newRow(format.row) << format.bytes << format.entries;
}
