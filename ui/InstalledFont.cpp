#include "InstalledFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QSet>

namespace {

// The name by which this system's family is asked for, or empty when it has none of that
// name. fontconfig lists a family in one language only (IPAGothic as "IPAゴシック" in
// ja_JP.UTF-8), while hasFamily() knows every name it goes by. Qt's matcher finds another
// name of an installed font as directly as the listed one, and isSmoothlyScalable() looks
// names up the way it does, without loading a font: such a name is kept, so each locale
// asks for the same names and no font is opened only to learn the listed one. A name that
// only a fontconfig rule turns into a family Qt finds through fontconfig's fallback alone,
// so it becomes the family Qt picks for it.
QString nameToAskFor(const QString &family, const QSet<QString> &installed)
{
    if (installed.contains(family.toCaseFolded()))
        return family;
    if (!QFontDatabase::hasFamily(family))
        return {};
    if (QFontDatabase::isSmoothlyScalable(family))
        return family;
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
            first = nameToAskFor(family, installed);
            if (!first.isEmpty())
                break;
        }
        found = chosen.insert(wanted, first);
    }
    if (!found->isEmpty())
        font.setFamilies({*found});
    return font;
}
