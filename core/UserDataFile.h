#pragma once

#include "Result.h"

#include <QStringList>

// The user's own emoticons: one entry per non-empty line of a CP932 text file.
class UserDataFile
{
public:
    struct LoadResult {
        Result result;
        QStringList entries; // file order; empty lines skipped
    };

    // A missing file holds no entries and is no failure.
    static LoadResult load(const QString &path);
    // Whether the text can be registered: no CR or LF, and CP932 can hold it.
    static bool canStore(QStringView entry);
    // Appends one line. If the file's last line has no line end, ends it first.
    static Result append(const QString &path, const QString &entry);
    // Rewrites the file from the entries (one empty line when there are none), but only
    // if the file still holds exactly `expected`; otherwise ChangedOnDisk and no write.
    static Result rewrite(const QString &path, const QStringList &expected,
                          const QStringList &entries);
};
