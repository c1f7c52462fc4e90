#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// What readBytes gives for a file that is not there, as opposed to one of 0 bytes.
inline const QByteArray NoFile = QByteArrayLiteral("<no file>");

// Puts exactly these bytes into the file, failing the test when it can't.
inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The file's bytes; NoFile when it is missing, so a comparison tells the two apart.
inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return NoFile;
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}
