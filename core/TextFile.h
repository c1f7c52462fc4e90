#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

// Whole-file operations on the program's text files. Every file is opened for one
// operation and closed at its end.
class TextFile
{
public:
    struct ReadResult {
        Result result;
        QByteArray bytes;
    };

    static ReadResult read(const QString &path);
    // Replaces the file atomically: on any failure the old file stays byte for byte.
    static Result replace(const QString &path, QByteArrayView bytes);
    // Appends the bytes whole or not at all: on a failure the file is cut back to its
    // previous length. A missing file is created.
    static Result append(const QString &path, QByteArrayView bytes);
};
