#include "WindowFont.h"

#include "InstalledFont.h"

#include <QApplication>

using namespace Qt::StringLiterals;

QFont WindowFont::proportionalGothic(qreal pointSize)
{
    QFont font;
    font.setFamilies({u"ＭＳ Ｐゴシック"_s, u"MS PGothic"_s, u"IPAPGothic"_s,
                      u"Noto Sans CJK JP"_s, u"sans-serif"_s});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    return InstalledFont::narrowed(font);
}

void WindowFont::applyToApplication()
{
    QApplication::setFont(font());
}
