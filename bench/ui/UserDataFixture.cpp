#include "UserDataFixture.h"

#include "Catalogue.h"
#include "Cp932Codec.h"

#include <QFile>

using namespace Qt::StringLiterals;

QStringList UserDataFixture::entries(int count, int chars)
{
    Cp932Codec codec;
    QStringList builtIn;
    for (const int button : Catalogue::genreButtons()) {
        for (const QString &entry : Catalogue::genreList(button)) {
            if (codec.encode(entry, Cp932Codec::Escapes::Refuse))
                builtIn << entry;
        }
    }
    QStringList result;
    result.reserve(count);
    if (chars > 0) {
        // CP932 holds no character outside the BMP, so a cut never splits a pair.
        QString run;
        for (const QString &entry : builtIn)
            run += entry + u' ';
        while (run.size() < 2 * chars)
            run += run;
        for (int i = 0; i < count; ++i) {
            const qsizetype start = qsizetype(i) * 7 % (run.size() - chars);
            result << run.mid(start, chars);
        }
        return result;
    }
    for (int i = 0; i < count; ++i) {
        const QString &base = builtIn[i % builtIn.size()];
        const int round = i / int(builtIn.size());
        result << (round == 0 ? base : base + u" #"_s + QString::number(round));
    }
    return result;
}

QByteArray UserDataFixture::lineEnd(Encoding encoding)
{
    return encoding == Encoding::Utf8 ? "\n" : "\r\n";
}

bool UserDataFixture::write(const QString &path, const QStringList &entries, Encoding encoding)
{
    Cp932Codec codec;
    QByteArray bytes;
    for (const QString &entry : entries) {
        const std::optional<QByteArray> encoded = encoding == Encoding::Utf8
            ? std::optional<QByteArray>(entry.toUtf8())
            : codec.encode(entry, Cp932Codec::Escapes::Refuse);
        if (!encoded)
            return false;
        bytes += *encoded;
        bytes += lineEnd(encoding);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}
