#include "DictionaryExport.h"

#include <algorithm>

#include "Catalogue.h"
#include "Posix.h"
#include "TextFile.h"
#include "UserDataFile.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString comment(const QString &caption)
{
    return u"かおぴた "_s + caption;
}

// The folder a replace of the target writes into: the user's own links at its name are
// followed, as the replace follows them.
QString folderWrittenTo(const QString &target)
{
    const QFileInfo info(target);
    if (const QString resolved = info.canonicalFilePath(); !resolved.isEmpty())
        return QFileInfo(resolved).absolutePath();
    // A link to nothing yet: the replace makes the file it names.
    if (info.isSymLink())
        return QFileInfo(info.symLinkTarget()).absolutePath();
    return info.absolutePath();
}

} // namespace

namespace DictionaryExport {

ImeDictionary build(const QStringList &userEntries, const QString &userDataName)
{
    ImeDictionary dictionary;
    for (const int button : Catalogue::genreButtons()) {
        const QString reading = Catalogue::reading(button);
        const QString note = comment(Catalogue::caption(button));
        for (const QString &entry : Catalogue::genreList(button))
            dictionary.add(reading, entry, note);
    }
    const QString note = comment(userDataName);
    for (const QString &entry : userEntries)
        dictionary.add(UserDataReading, entry, note);
    return dictionary;
}

Result checkTarget(const QString &target, const ProgramFolders &paths)
{
    const QString folder = folderWrittenTo(target);
    const QStringList own = paths.ownFolders();
    if (std::any_of(own.cbegin(), own.cend(),
                    [&](const QString &ownFolder) { return Posix::sameFile(folder, ownFolder); }))
        return Result::programFile(target);
    return Result::ok();
}

ResultOf<Outcome> write(const QString &target, const ProgramFolders &paths,
                        const FolderFile &userData, const QString &userDataName)
{
    if (Result checked = checkTarget(target, paths); !checked)
        return checked;
    Outcome outcome;
    QStringList userEntries;
    userData.folder().refresh();
    if (const ResultOf<UserDataFile> loaded = UserDataFile::load(userData))
        userEntries = loaded->entries();
    else
        outcome.userData = loaded.result();
    const ImeDictionary dictionary = build(userEntries, userDataName);
    if (Result replaced = TextFile::replace(target, dictionary.bytes()); !replaced)
        return replaced;
    outcome.written = dictionary.written();
    outcome.leftOut = dictionary.leftOut();
    return outcome;
}

} // namespace DictionaryExport
