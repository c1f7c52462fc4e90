#pragma once

#include <QFile>
#include <QString>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Things that are not regular files, put where a file of the program's is expected.
enum class NonRegularFile { Fifo, DeviceLink, Folder };

// One row for each kind, its name after `prefix`; the row's first column is the kind.
inline void addNonRegularFileRows(const char *prefix = "")
{
    QTest::addRow("%sfifo", prefix) << NonRegularFile::Fifo;
    QTest::addRow("%sdeviceLink", prefix) << NonRegularFile::DeviceLink;
    QTest::addRow("%sfolder", prefix) << NonRegularFile::Folder;
}

// Replaces whatever is at `path` with the non-regular file.
inline void makeNonRegularFile(const QString &path, NonRegularFile kind)
{
    const QByteArray native = QFile::encodeName(path);
    ::unlink(native.constData());
    switch (kind) {
    case NonRegularFile::Fifo:
        QVERIFY(::mkfifo(native.constData(), 0600) == 0);
        break;
    case NonRegularFile::DeviceLink:
        QVERIFY(::symlink("/dev/null", native.constData()) == 0);
        break;
    case NonRegularFile::Folder:
        QVERIFY(::mkdir(native.constData(), 0700) == 0);
        break;
    }
}

// Whether the non-regular file is still what makeNonRegularFile put there.
inline bool isNonRegularFileIntact(const QString &path, NonRegularFile kind)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    switch (kind) {
    case NonRegularFile::Fifo:
        return ::lstat(native.constData(), &info) == 0 && S_ISFIFO(info.st_mode);
    case NonRegularFile::DeviceLink: {
        char target[64] = {};
        const ssize_t length = ::readlink(native.constData(), target, sizeof target - 1);
        return length > 0 && QByteArray(target, length) == "/dev/null"
            && ::stat("/dev/null", &info) == 0 && S_ISCHR(info.st_mode);
    }
    case NonRegularFile::Folder:
        return ::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    return false;
}

Q_DECLARE_METATYPE(NonRegularFile)
