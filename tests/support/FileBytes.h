#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// Puts exactly these bytes into the file, failing the test when it can't.
inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}
