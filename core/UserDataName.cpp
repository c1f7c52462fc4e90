#include "UserDataName.h"

#include "Cp932Codec.h"
#include "ProgramPaths.h"
#include "TextFile.h"

#include <QFile>

#include <algorithm>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

bool sameFile(const QString &a, const char *b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(b, &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

Result programFile(const QString &path)
{
    return Result::failure(Result::Code::ProgramFile,
                           u"かおぴたのファイルはユーザーデータにできません。"_s, path);
}

} // namespace

const QStringList &UserDataName::programFileNames()
{
    // What the install puts in the program folder itself (the icons and desktop files
    // under share), the settings file and the one-copy lock file.
    static const QStringList names = {u"kaopita"_s,          u"kaopita-clipboard"_s,
                                      u"かおぴた.txt"_s,     u"install-desktop-entry"_s,
                                      u"share"_s,            u"kaopita.ini"_s,
                                      ProgramPaths::lockFileName()};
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
        return programFile({});
    const QString path = ProgramPaths::joinProgramFolder(programFolder, name);
    // A link, or a second name, to one of them is that file all the same.
    for (const QString &own : programFileNames()) {
        const QByteArray ownPath =
            QFile::encodeName(ProgramPaths::joinProgramFolder(programFolder, own));
        if (sameFile(path, ownPath.constData()))
            return programFile(path);
    }
    if (sameFile(path, "/proc/self/exe"))
        return programFile(path);
    return Result::ok();
}
