#include "UserDataName.h"

#include "Cp932Codec.h"
#include "Posix.h"
#include "ProgramPaths.h"
#include "TextFile.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

} // namespace

const QStringList &UserDataName::programFileNames()
{
    // What the install puts in the program folder itself (the icons and desktop files
    // under share), the settings file, the one-copy lock file and the socket a new start
    // calls the running copy through.
    static const QStringList names = {u"kaopita"_s,          u"kaopita-clipboard"_s,
                                      u"かおぴた.txt"_s,     u"install-desktop-entry"_s,
                                      u"share"_s,            u"kaopita.ini"_s,
                                      ProgramPaths::lockFileName(), ProgramPaths::socketName()};
    return names;
}

bool UserDataName::hasNameCharacters(QStringView name)
{
    return ProgramPaths::isBareFileName(name) && std::none_of(name.begin(), name.end(), isControl);
}

Result UserDataName::check(const QString &name, const QString &programFolder)
{
    Cp932Codec codec;
    if (!hasNameCharacters(name) || !codec.encode(name))
        return Result::failure(Result::Code::NameRefused);
    // A replace's temporary files are removed as leftovers, so none may hold user data.
    if (programFileNames().contains(name) || TextFile::isTemporaryName(name))
        return Result::programFile({});
    const QString path = ProgramPaths::joinProgramFolder(programFolder, name);
    // A link, or a second name, to one of them is that file all the same.
    for (const QString &own : programFileNames()) {
        if (Posix::sameFile(path, ProgramPaths::joinProgramFolder(programFolder, own)))
            return Result::programFile(path);
    }
    if (Posix::sameFile(path, u"/proc/self/exe"_s))
        return Result::programFile(path);
    return Result::ok();
}
