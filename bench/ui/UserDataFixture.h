#pragma once

#include <QString>
#include <QStringList>

// A user data file of a given number of entries, written the way the program writes it
// (CP932, CR LF) or the way a Linux editor saves it (UTF-8, LF): the built-in emoticons
// over and over, most with a number after them so that the entries differ and their
// widths vary.
class UserDataFixture
{
public:
    enum class Encoding { Cp932, Utf8 };

    // With `chars`, every entry is that many characters long: the built-in emoticons
    // run on one after another (each entry starting at another one) and cut there.
    static QStringList entries(int count, int chars = 0);
    // Returns false when the file could not be written.
    static bool write(const QString &path, const QStringList &entries,
                      Encoding encoding = Encoding::Cp932);
    // The line end the file is written with.
    static QByteArray lineEnd(Encoding encoding);
};
