#pragma once

#include <QFile>
#include <QString>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Things that are not regular files, put where a file of the program's is expected.
enum class SpecialFile { Fifo, DeviceLink, Folder };

// One row for each kind, its name after `prefix`; the row's first column is the kind.
inline void addSpecialFileRows(const char *prefix = "")
{
    QTest::addRow("%sfifo", prefix) << SpecialFile::Fifo;
    QTest::addRow("%sdeviceLink", prefix) << SpecialFile::DeviceLink;
    QTest::addRow("%sfolder", prefix) << SpecialFile::Folder;
}

// Replaces whatever is at `path` with the special file.
inline void makeSpecialFile(const QString &path, SpecialFile kind)
{
    const QByteArray native = QFile::encodeName(path);
    ::unlink(native.constData());
    switch (kind) {
    case SpecialFile::Fifo:
        QVERIFY(::mkfifo(native.constData(), 0600) == 0);
        break;
    case SpecialFile::DeviceLink:
        QVERIFY(::symlink("/dev/null", native.constData()) == 0);
        break;
    case SpecialFile::Folder:
        QVERIFY(::mkdir(native.constData(), 0700) == 0);
        break;
    }
}

// Whether the special file is still what makeSpecialFile put there.
inline bool isSpecialFileIntact(const QString &path, SpecialFile kind)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    switch (kind) {
    case SpecialFile::Fifo:
        return ::lstat(native.constData(), &info) == 0 && S_ISFIFO(info.st_mode);
    case SpecialFile::DeviceLink: {
        char target[64] = {};
        const ssize_t length = ::readlink(native.constData(), target, sizeof target - 1);
        return length > 0 && QByteArray(target, length) == "/dev/null"
            && ::stat("/dev/null", &info) == 0 && S_ISCHR(info.st_mode);
    }
    case SpecialFile::Folder:
        return ::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    return false;
}

Q_DECLARE_METATYPE(SpecialFile)
