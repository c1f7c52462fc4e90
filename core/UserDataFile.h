#pragma once

#include "Result.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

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
    // The entries of a file holding these bytes, as load() lists them.
    static QStringList parse(QByteArrayView bytes);
    // The bytes a rewrite puts in the file for the entries; nullopt when one of them
    // cannot be written back as the line it came from.
    static std::optional<QByteArray> format(const QStringList &entries);
    // Whether the text can be registered: no CR or LF, and CP932 can hold it.
    static bool canStore(QStringView entry);
    // Appends one line. If the file's last line has no line end, ends it first.
    static Result append(const QString &path, const QString &entry);
    // Rewrites the file from the entries (one empty line when there are none), but only
    // if the file still holds exactly `expected`; otherwise ChangedOnDisk and no write.
    static Result rewrite(const QString &path, const QStringList &expected,
                          const QStringList &entries);
};
