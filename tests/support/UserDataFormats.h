#pragma once

#include "Cp932Codec.h"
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
        {"CP932, CR LF", "(^_^)\r\n\x8a\xe7\r\n"_ba, {u"(^_^)"_s, u"顔"_s}, Encoding::Cp932, false, "\r\n"_ba},
        {"CP932, LF", "a\n\x8a\xe7\n"_ba, {u"a"_s, u"顔"_s}, Encoding::Cp932, false, "\n"_ba},
        {"CP932, CR alone", "a\r\x8a\xe7\r"_ba, {u"a"_s, u"顔"_s}, Encoding::Cp932, false, "\r"_ba},
        {"CP932, NEC and IBM codes one a line", "\xFA\x4A\r\n\xED\x40\r\n\x87\x90\r\n"_ba,
         {u"Ⅰ"_s, u"纊"_s, u"≒"_s}, Encoding::Cp932, false, "\r\n"_ba},
        {"empty lines skipped", "\r\na\r\n\r\n\r\nb\r\n\r\n"_ba, {u"a"_s, u"b"_s}, Encoding::Cp932,
         false, "\r\n"_ba},
        {"no last line end", "a\r\nb"_ba, {u"a"_s, u"b"_s}, Encoding::Cp932, false, "\r\n"_ba},
        {"UTF-8 as a Linux editor saves it", utf8(u"(´・ω・`)\n(・∀・)\n"_s),
         {u"(´・ω・`)"_s, u"(・∀・)"_s}, Encoding::Utf8, false, "\n"_ba},
        {"UTF-8, CR LF", utf8(u"(´・ω・`)\r\n(・∀・)\r\n"_s), {u"(´・ω・`)"_s, u"(・∀・)"_s},
         Encoding::Utf8, false, "\r\n"_ba},
        {"UTF-8 with a byte order mark", bom + utf8(u"(・∀・)\r\nb\r\n"_s), {u"(・∀・)"_s, u"b"_s},
         Encoding::Utf8, true, "\r\n"_ba},
        // Ambiguous: 2-byte sequences alone do not make a file UTF-8.
        {"UTF-8 of 2-byte characters only reads as CP932", utf8(u"(´Д`)\r\n"_s),
         {Cp932Codec().decode(utf8(u"(´Д`)"_s))}, Encoding::Cp932, false, "\r\n"_ba},
        // Unless CP932 cannot read them: CD 9C CA 96 20 ends in a lead byte before a space.
        {"UTF-8 of 2-byte characters that CP932 cannot read", utf8(lenny + u"\n(´Д`)\n"_s),
         {lenny, u"(´Д`)"_s}, Encoding::Utf8, false, "\n"_ba},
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
