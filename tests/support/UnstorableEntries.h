#pragma once

#include <QList>
#include <QString>
#include <QTest>

// Texts a user data file in code page 932 cannot keep as one entry, refused alike by the
// file, by the user's list and by the register command, which then writes nothing.
struct UnstorableEntry {
    const char *row;
    QString text;
    // The character the refusal names as its reason; 0 where no one character is to blame.
    char32_t named;
};

inline const QList<UnstorableEntry> &unstorableInCp932()
{
    using namespace Qt::StringLiterals;
    static const QList<UnstorableEntry> entries = {
        {"emoji", u"(^_^)\U0001F600"_s, 0x1F600},
        {"character outside code page 932", u"(^_^)\u00E9"_s, 0xE9},
        {"the first such character is named", u"ʕ•ᴥ•ʔ"_s, 0x295},
        // Windows would store a best fit for it, which reads back as another character.
        {"yen sign", u"(^_^)\u00A5"_s, 0xA5},
        // A single line box still takes one in by pasting; it must never split the entry.
        {"line break", u"(^_^)\n(;_;)"_s, 0},
        {"carriage return inside", u"(^_^)\r(;_;)"_s, 0},
        {"carriage return at the end", u"(^_^)\r"_s, 0},
    };
    return entries;
}

// One row for each, named after it; the row's one column is the text.
inline void addUnstorableInCp932Rows()
{
    for (const UnstorableEntry &entry : unstorableInCp932())
        QTest::newRow(entry.row) << entry.text;
}
