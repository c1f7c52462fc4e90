#include "UserDataFixture.h"

#include "Catalogue.h"
#include "Cp932Codec.h"

#include <QFile>

using namespace Qt::StringLiterals;

QStringList UserDataFixture::entries(int count)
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
