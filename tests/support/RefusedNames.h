#pragma once

#include <QList>
#include <QString>

#include <optional>

// Names no user data file may have, refused alike when the list is switched to one, when
// the new file dialog is given one and when the settings file names one: a table's rows
// are made from these, each with what its layer answers. acceptedNames() are the names
// Linux allows that the program once refused.
enum class NameRefusal {
    Empty,
    LeavesTheFolder, // a path, or "." or ".."
    Characters,      // what no Linux name holds, or the settings file cannot keep on its one line
    TooLong,         // more bytes than a Linux file system takes in a name
    ProgramFile,     // one of the program's own files, which a rewrite would destroy
};

struct RefusedName {
    const char *row;
    QString name;
    NameRefusal refusal;
    // The character the refusal names, where one is to blame.
    std::optional<char32_t> named = std::nullopt;
};

inline const QList<RefusedName> &refusedNames()
{
    using namespace Qt::StringLiterals;
    static const QList<RefusedName> names = {
        {"empty", QString(), NameRefusal::Empty},
        {"folder separator", u"sub/user.dat"_s, NameRefusal::LeavesTheFolder, U'/'},
        {"dot", u"."_s, NameRefusal::LeavesTheFolder},
        {"dot dot", u".."_s, NameRefusal::LeavesTheFolder},
        {"path to the parent folder", u"../x.dat"_s, NameRefusal::LeavesTheFolder, U'/'},
        {"lone surrogate", u"a"_s + QChar(char16_t(0xD83D)) + u".dat"_s, NameRefusal::Characters,
         0xD83D},
        {"NUL", u"a\0b.dat"_s, NameRefusal::Characters, 0},
        {"line break", u"x\ny.dat"_s, NameRefusal::Characters, 0x0A},
        {"carriage return", u"x\ry.dat"_s, NameRefusal::Characters, 0x0D},
        {"tab", u"x\ty.dat"_s, NameRefusal::Characters, 0x09},
        {"delete character", u"x\x7Fy.dat"_s, NameRefusal::Characters, 0x7F},
        {"C1 next line", u"x\u0085y.dat"_s, NameRefusal::Characters, 0x85},
        {"256 bytes of UTF-8", u"あ"_s.repeated(85) + u"x"_s, NameRefusal::TooLong},
        {"the executable", u"kaopita"_s, NameRefusal::ProgramFile},
        {"the clipboard keeper", u"kaopita-clipboard"_s, NameRefusal::ProgramFile},
        {"the settings file", u"kaopita.ini"_s, NameRefusal::ProgramFile},
        {"the help text", u"かおぴた.txt"_s, NameRefusal::ProgramFile},
        {"the desktop entry installer", u"install-desktop-entry"_s, NameRefusal::ProgramFile},
        {"a temporary file of a replace", u".user.dat.kaopita-tmp-Ab12Cd"_s,
         NameRefusal::ProgramFile},
    };
    return names;
}

// Good Linux names, taken alike wherever a name is made, chosen, written or read.
struct AcceptedName {
    const char *row;
    QString name;
};

inline const QList<AcceptedName> &acceptedNames()
{
    using namespace Qt::StringLiterals;
    static const QList<AcceptedName> names = {
        {"asterisk", u"my*faces"_s},
        {"question mark", u"why?.dat"_s},
        {"accented letter", u"café.dat"_s},
        {"emoji and kana", u"🐱ねこ.dat"_s},
        {"outside code page 932", u"ʕ•ᴥ•ʔ.dat"_s},
        {"half-width katakana", u"ﾈｺ.dat"_s},
        {"255 bytes of UTF-8", u"あ"_s.repeated(85)},
    };
    return names;
}
