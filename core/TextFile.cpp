#include "TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A short write (the disk filled up part way) is retried, so that the second attempt
// fails and the device's errorString() carries the system's reason.
bool writeAll(QFileDevice &file, QByteArrayView bytes)
{
    const char *data = bytes.data();
    qint64 left = bytes.size();
    while (left > 0) {
        const qint64 written = file.write(data, left);
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

TextFile::ReadResult TextFile::read(const QString &path)
{
    ReadResult read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.result = Result::failure(Result::Code::OpenFailed, file.errorString(), path);
        return read;
    }
    read.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        read.result = Result::failure(Result::Code::ReadFailed, file.errorString(), path);
        read.bytes.clear();
    }
    return read;
}

Result TextFile::replace(const QString &path, QByteArrayView bytes)
{
    QSaveFile file(path);
    // Writing in place when no temporary file can be made beside the target would put
    // the old contents at risk, which is what this function exists to avoid.
    file.setDirectWriteFallback(false);
    // Unbuffered, so a full disk fails the write itself and errorString() carries the
    // system's reason; the flush is still checked before the commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Result::failure(Result::Code::OpenFailed, file.errorString(), path);
    if (!writeAll(file, bytes) || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return Result::failure(Result::Code::WriteFailed, reason, path);
    }
    if (!file.commit())
        return Result::failure(Result::Code::WriteFailed, file.errorString(), path);
    return Result::ok();
}

Result TextFile::append(const QString &path, QByteArrayView bytes)
{
    const bool existed = QFileInfo::exists(path);
    QFile file(path);
    // Unbuffered: every byte that write() accepts is in the file, so the cut-back below
    // cannot be undone by buffered bytes reaching the disk afterwards.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return Result::failure(Result::Code::OpenFailed, file.errorString(), path);
    const qint64 oldSize = file.size();

    // Anything that went wrong leaves the file as it was: no half line, and no new file.
    auto fail = [&](const QString &reason) {
        file.resize(oldSize);
        file.close();
        if (!existed)
            QFile::remove(path);
        return Result::failure(Result::Code::WriteFailed, reason, path);
    };

    if (!writeAll(file, bytes) || !file.flush())
        return fail(file.errorString());
    return Result::ok();
}
