#pragma once

#include <QString>
#include <QStringList>

// A user data file of a given number of entries, written the way the program writes it
// (CP932, CR LF): the built-in emoticons over and over, most with a number after them so
// that the entries differ and their widths vary.
class UserDataFixture
{
public:
    static QStringList entries(int count);
    // Returns false when the file could not be written.
    static bool write(const QString &path, const QStringList &entries);
};
