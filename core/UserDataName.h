#pragma once

#include "OpenFolder.h"
#include "Result.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// Which names a user data file may have: one rule wherever a name is made, chosen, written
// into the settings file or read from it. Any name Linux allows, so the file stays in the
// program folder and the settings file keeps it on its one line of UTF-8, less the
// program's own files, which a rewrite would destroy.
namespace UserDataName {

// The longest name a Linux file system takes (NAME_MAX), in bytes of UTF-8.
inline constexpr qsizetype MaxBytes = 255;

// The name alone: not empty, not "." or "..", no "/", NUL or control character (C0, DEL
// and C1), characters only (no lone surrogate), at most MaxBytes bytes, and none of the
// program's own names nor a temporary file's. NameRefused naming the character to blame
// where one is (nameRefused(), nameTooLong()), ProgramFile for the program's own names.
Result checkName(QStringView name);
// checkName(), and no link or second name to one of the program's own files either
// (ProgramFile), for a file of this program folder.
Result check(const QString &name, const OpenFolder &programFolder);
// NameNotUtf8 when a path Qt gave for a file on disk (the file chooser's) does not name
// it: a name on disk that is no valid UTF-8 comes with U+FFFD for its bytes, and the
// program could neither open it again nor write its name into the settings file.
Result checkNameOnDisk(const QString &path);

} // namespace UserDataName
