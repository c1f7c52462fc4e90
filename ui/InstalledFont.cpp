#include "InstalledFont.h"

#include <QFontDatabase>
#include <QHash>
#include <QSet>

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
            if (installed.contains(family.toCaseFolded())) {
                first = family;
                break;
            }
        }
        found = chosen.insert(wanted, first);
    }
    if (!found->isEmpty())
        font.setFamilies({*found});
    return font;
}
