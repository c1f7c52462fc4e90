#include "InstalledFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QSet>

namespace {

// The name under which this system lists the family, or empty when it has none of that
// name. fontconfig lists a family in one language only (IPAGothic as "IPAゴシック" in
// ja_JP.UTF-8), while hasFamily() knows every name it goes by; a font asked for by its
// listed name is found at once, by any other name only through fontconfig's fallback.
QString listedName(const QString &family, const QSet<QString> &installed)
{
    if (installed.contains(family.toCaseFolded()))
        return family;
    if (!QFontDatabase::hasFamily(family))
        return {};
    const QString resolved = QFontInfo(QFont(family)).family();
    return installed.contains(resolved.toCaseFolded()) ? resolved : family;
}

} // namespace

QFont InstalledFont::narrowed(QFont font)
{
    const QStringList wanted = font.families();
    if (wanted.size() < 2)
        return font;

    static QHash<QStringList, QString> chosen;
    auto found = chosen.constFind(wanted);
    if (found == chosen.constEnd()) {
        QSet<QString> installed;
        for (const QString &family : QFontDatabase::families())
            installed.insert(family.toCaseFolded());
        QString first;
        for (const QString &family : wanted) {
            first = listedName(family, installed);
            if (!first.isEmpty())
                break;
        }
        found = chosen.insert(wanted, first);
    }
    if (!found->isEmpty())
        font.setFamilies({*found});
    return font;
}
