#pragma once

#include "Result.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// Which names a user data file may have: a bare name, so the file stays in the program
// folder; no control characters, so the settings file keeps it on its one line; one code
// page 932 can hold, so the settings file can store it; and none of the program's own
// files, which a rewrite would destroy.
namespace UserDataName {

// The characters alone, as the settings file can keep them: a bare name without
// control characters.
bool hasNameCharacters(QStringView name);
// The whole rule for a file of this program folder: NameRefused for the characters,
// ProgramFile for a name of the program's own or a link to one of its files.
Result check(const QString &name, const QString &programFolder);
// The files the program keeps in its folder, the settings file among them.
const QStringList &programFileNames();

} // namespace UserDataName
