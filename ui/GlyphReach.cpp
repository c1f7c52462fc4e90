#include "GlyphReach.h"

#include <QFont>
#include <QFontMetrics>
#include <QRawFont>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace GlyphReach {

Reach of(const QFont &font)
{
    const QFontMetrics metrics(font);
    Reach reach{metrics.ascent(), metrics.descent()};
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray head = raw.fontTable("head");
    constexpr int YMin = 38;
    constexpr int YMax = 42;
    if (head.size() >= YMax + 2 && raw.unitsPerEm() > 0) {
        const double scale = raw.pixelSize() / raw.unitsPerEm();
        const int top = qFromBigEndian<qint16>(head.constData() + YMax);
        const int bottom = qFromBigEndian<qint16>(head.constData() + YMin);
        reach.above = std::max(reach.above, int(std::ceil(top * scale)));
        reach.below = std::max(reach.below, int(std::ceil(-bottom * scale)));
    }
    return reach;
}

} // namespace GlyphReach
