#pragma once

#include "UserDataFile.h"

#include <QString>
#include <QStringList>

// The entries the file holds as a load reads them; none when it cannot be loaded.
inline QStringList entriesOnDisk(const QString &path)
{
    const ResultOf<UserDataFile> loaded = UserDataFile::load(path);
    return loaded ? loaded->entries() : QStringList();
}
