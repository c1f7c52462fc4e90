#include "AppIcon.h"

#include <QSize>
#include <QString>

using namespace Qt::StringLiterals;

QIcon AppIcon::icon()
{
    static const QIcon cached = [] {
        // The resources sit in a static library; nothing else references their
        // initialiser, so the linker would drop it without this call.
        Q_INIT_RESOURCE(resources);
        QIcon built;
        for (const int size : {16, 32, 48, 256})
            built.addFile(u":/icons/kaopita-%1.png"_s.arg(size), QSize(size, size));
        return built;
    }();
    return cached;
}
