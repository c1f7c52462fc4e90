#include "UserDataName.h"

#include "Posix.h"
#include "ProgramFolders.h"
#include "TextFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Category Cc: the C0 codes, DEL and the C1 codes (U+0085 is a line end to some readers).
bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The first character no name may hold.
std::optional<char32_t> firstRefusedCharacter(QStringView name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || c == u'/' || isControl(c.unicode()))
            return c.unicode();
    }
    return std::nullopt;
}

} // namespace

Result UserDataName::checkName(QStringView name)
{
    if (const std::optional<char32_t> refused = firstRefusedCharacter(name))
        return Result::nameRefused(*refused);
    if (!ProgramFolders::isBareFileName(name))
        return Result::nameRefused();
    // Valid UTF-16 by now, so its UTF-8 is what the file system is given.
    if (name.toUtf8().size() > MaxBytes)
        return Result::nameTooLong(MaxBytes);
    // A replace's temporary files are removed as leftovers, so none may hold user data.
    if (ProgramFolders::ownFileNames().contains(name) || TextFile::isTemporaryName(name))
        return Result::programFile({});
    return Result::ok();
}

Result UserDataName::check(const QString &name, const OpenFolder &programFolder)
{
    if (Result checked = checkName(name); !checked)
        return checked;
    const QString path = programFolder.join(name);
    // A link, or a second name, to one of them is that file all the same. Nothing at the
    // name is none of them.
    struct stat named {};
    if (programFolder.open() != 0)
        return Result::ok();
    const int folder = programFolder.descriptor();
    if (::fstatat(folder, QFile::encodeName(name).constData(), &named, 0) != 0)
        return Result::ok();
    for (const QString &own : ProgramFolders::ownFileNames()) {
        struct stat info {};
        if (::fstatat(folder, QFile::encodeName(own).constData(), &info, 0) == 0
            && Posix::sameFile(named, info))
            return Result::programFile(path);
    }
    struct stat running {};
    if (::stat("/proc/self/exe", &running) == 0 && Posix::sameFile(named, running))
        return Result::programFile(path);
    return Result::ok();
}

Result UserDataName::checkNameOnDisk(const QString &path)
{
    if (!QFileInfo(path).fileName().contains(QChar::ReplacementCharacter))
        return Result::ok();
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 && errno == ENOENT)
        return Result::failure(Result::Code::NameNotUtf8, {}, path);
    return Result::ok();
}
