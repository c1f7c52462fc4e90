#include "AppIcon.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSize>
#include <QString>

using namespace Qt::StringLiterals;

// Outside any namespace: the macro declares the initialiser in the scope it stands in.
static void initResources()
{
    // The resources sit in a static library; nothing else references their
    // initialiser, so the linker would drop it without this call.
    Q_INIT_RESOURCE(resources);
}

QIcon AppIcon::icon()
{
    static const QIcon cached = [] {
        initResources();
        QIcon built;
        // No larger size: X11 is sent every size a window icon has, and a 256-pixel
        // one is 256 KiB of property data to decode and send before the window maps.
        // Desktops take the large icon from the installed icon theme instead.
        for (const int size : {16, 32, 48}) {
            // Read as PNG outright. Left to guess the format (as QIcon::addFile does),
            // the reader first loads every image format plugin, and the SVG module with
            // them, all on the way to the first window.
            QImageReader reader(u":/icons/kaopita-%1.png"_s.arg(size), "png");
            reader.setAutoDetectImageFormat(false);
            const QImage image = reader.read();
            if (!image.isNull())
                built.addPixmap(QPixmap::fromImage(image));
        }
        return built;
    }();
    return cached;
}
