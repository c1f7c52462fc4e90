#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>

// The process that holds a flock on the file at path, 0 when none does, told from
// /proc/locks, so that looking takes no lock that a copy starting at that moment would
// run into.
inline pid_t flockHolder(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // Lines read "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10952977 0 EOF": the holder, then
    // the device's major and minor numbers in hex, then the inode.
    const QByteArray file = QByteArray::number(major(info.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(info.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(quint64(info.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    // Read whole: a file of /proc has no size, so it is at its end before the first read.
    const QList<QByteArray> lines = locks.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // A waiter's line has "->" in the second field, so only holders match.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 5 && fields[1] == "FLOCK" && fields[5] == file)
            return pid_t(fields[4].toInt());
    }
    return 0;
}

// Whether any process holds a flock on the file at path.
inline bool isFlocked(const QString &path)
{
    return flockHolder(path) != 0;
}
