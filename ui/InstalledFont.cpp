#include "InstalledFont.h"

#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

namespace {

// For each name, the family fontconfig's rules put first in a pattern that asks for that
// name alone, which is the family Qt takes the name for (QFontDatabase::hasFamily
// substitutes the name the same way). One substitution serves every name: each rule
// costs about as much whatever the pattern holds, so four patterns cost four times one.
// A family no rule knows stands before, between and after the names, so that what a rule
// puts before or after one name stays apart from the next name's share: a family put
// before a name is that name's, one put after it only follows it. A family put ahead of
// the whole pattern would have come first for every name alone as well.
QStringList firstSubstitutedFamilies(const QStringList &names)
{
    static constexpr char Boundary[] = "kaopita boundary between asked names";
    QStringList first(names.size());
    // Where the MS fonts are installed, nothing is left to ask.
    if (names.isEmpty())
        return first;
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return first;
    const auto add = [pattern](const QByteArray &family) {
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8 *>(family.constData()));
    };
    add(Boundary);
    for (const QString &name : names) {
        add(name.toUtf8());
        add(Boundary);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);

    QString ahead;
    qsizetype boundaries = 0;
    FcChar8 *value = nullptr;
    // What follows the last boundary (the generic families a rule appends) is no name's.
    for (int i = 0; boundaries <= names.size()
         && FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch;
         ++i) {
        const char *family = reinterpret_cast<const char *>(value);
        if (qstrcmp(family, Boundary) == 0) {
            ++boundaries;
            continue;
        }
        if (boundaries == 0) {
            if (ahead.isEmpty())
                ahead = QString::fromUtf8(family);
        } else if (boundaries <= names.size() && first[boundaries - 1].isEmpty()) {
            first[boundaries - 1] = QString::fromUtf8(family);
        }
    }
    FcPatternDestroy(pattern);
    if (!ahead.isEmpty())
        first.fill(ahead);
    return first;
}

} // namespace

QStringList InstalledFont::firstOfEach(const QList<QStringList> &lists)
{
    // fontconfig lists a family in one language only (IPAGothic as "IPAゴシック" in
    // ja_JP.UTF-8); Qt compares names without regard to case.
    const QStringList installed = QFontDatabase::families();
    const auto listed = [&installed](const QString &family) {
        for (const QString &name : installed) {
            if (name.compare(family, Qt::CaseInsensitive) == 0)
                return name;
        }
        return QString();
    };
    // Another name of an installed font (its name in another language) is found by Qt's
    // matcher as directly as the listed one, and isSmoothlyScalable() looks names up the
    // way it does, without loading a font or asking fontconfig: such a name is kept, so
    // each locale asks for the same names and no font is opened to learn the listed one.
    const auto known = [&listed](const QString &family) {
        return !listed(family).isEmpty() || QFontDatabase::isSmoothlyScalable(family);
    };

    // Only the names ahead of a list's first known family can decide it.
    QStringList unknown;
    QList<qsizetype> firstKnown;
    for (const QStringList &list : lists) {
        qsizetype i = 0;
        for (; i < list.size() && !known(list.at(i)); ++i) {
            if (!unknown.contains(list.at(i)))
                unknown << list.at(i);
        }
        firstKnown << i;
    }
    const QStringList substituted = firstSubstitutedFamilies(unknown);

    QStringList chosen;
    for (qsizetype l = 0; l < lists.size(); ++l) {
        const QStringList &list = lists.at(l);
        QString first = firstKnown.at(l) < list.size() ? list.at(firstKnown.at(l)) : QString();
        // A name that only a rule turns into an installed family becomes that family,
        // which is the font Qt would draw for it.
        for (qsizetype i = 0; i < firstKnown.at(l); ++i) {
            const QString to = listed(substituted.value(unknown.indexOf(list.at(i))));
            if (!to.isEmpty()) {
                first = to;
                break;
            }
        }
        chosen << first;
    }
    return chosen;
}
