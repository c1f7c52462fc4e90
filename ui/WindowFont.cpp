#include "WindowFont.h"

#include "InstalledFont.h"

#include <QApplication>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

enum Gothic { Proportional, Monospace };

const QList<QStringList> &families()
{
    static const QList<QStringList> lists = {
        {u"ＭＳ Ｐゴシック"_s, u"MS PGothic"_s, u"IPAPGothic"_s, u"Noto Sans CJK JP"_s,
         u"sans-serif"_s},
        {u"ＭＳ ゴシック"_s, u"MS Gothic"_s, u"IPAGothic"_s, u"Noto Sans Mono CJK JP"_s,
         u"monospace"_s},
    };
    return lists;
}

QFont gothic(Gothic which, QFont::StyleHint hint)
{
    static const QStringList chosen = InstalledFont::firstOfEach(families());
    QFont font;
    const QString &family = chosen.at(which);
    font.setFamilies(family.isEmpty() ? families().at(which) : QStringList{family});
    font.setStyleHint(hint);
    return font;
}

} // namespace

QFont WindowFont::proportionalGothic(qreal pointSize)
{
    QFont font = gothic(Proportional, QFont::SansSerif);
    font.setPointSizeF(pointSize);
    return font;
}

QFont WindowFont::monospaceGothic(int pointSize)
{
    QFont font = gothic(Monospace, QFont::Monospace);
    font.setPointSize(pointSize);
    return font;
}

void WindowFont::applyToApplication()
{
    QApplication::setFont(font());
}
