#include "AppIcon.h"

#include "AppIconPixels.h"

#include <QImage>
#include <QPixmap>

QIcon AppIcon::icon()
{
    static const QIcon cached = [] {
        QIcon built;
        // No larger size: X11 is sent every size a window icon has, and a 256-pixel
        // one is 256 KiB of property data to make and send before the window maps.
        // Desktops take the large icon from the installed icon theme instead. The
        // pixels are compiled in: decoding PNGs here cost every start more than the
        // rest of the icon.
        for (const AppIconPixels::Image &image : AppIconPixels::Images) {
            const QImage pixels(reinterpret_cast<const uchar *>(image.pixels), image.size,
                                image.size, qsizetype(image.size) * 4, QImage::Format_ARGB32);
            built.addPixmap(QPixmap::fromImage(pixels));
        }
        return built;
    }();
    return cached;
}
