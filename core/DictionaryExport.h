#pragma once

#include "ImeDictionary.h"
#include "ProgramFolders.h"
#include "Result.h"
#include "ResultOf.h"

#include <QString>
#include <QStringList>

// Every emoticon as a word of an input method's user dictionary (ImeDictionary), so that
// the user types a genre's reading in any program and converts it: the built-in genres in
// button order, each under its caption in hiragana, then the entries of the current user
// data file under "かお".
namespace DictionaryExport {

inline const QString UserDataReading = QStringLiteral("かお");

// What an export wrote.
struct Outcome {
    qsizetype written = 0;
    // Entries the dictionary had to leave out (ImeDictionary::add).
    qsizetype leftOut = 0;
    // Why the user data file's entries are not in it, when the file was there but could
    // not be read: the built-in genres are written all the same, and the counts are only
    // of what was read. Ok when it was read, and when there is no such file.
    Result userData;
};

// The dictionary of the built-in genres and these user entries; each comment names the
// program and the genre's caption, or the user data file's name.
ImeDictionary build(const QStringList &userEntries, const QString &userDataName);

// Where the dictionary may not go: into the program folder, where every file is the
// program's own or a user data file, or may become one, nor into any other folder of the
// program's own files (the settings', the socket's, the executable's...): ProgramFile.
// The target is where a write ends up once the user's own links are followed.
Result checkTarget(const QString &target, const ProgramFolders &paths);

// Writes the dictionary to the target, replacing it atomically: on a failure the old file
// stays as it was and no part of the new one is left.
ResultOf<Outcome> write(const QString &target, const ProgramFolders &paths,
                        const FolderFile &userData, const QString &userDataName);

} // namespace DictionaryExport
