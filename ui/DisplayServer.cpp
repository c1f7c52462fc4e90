#include "DisplayServer.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace DisplayServer {

bool isWayland()
{
    return QGuiApplication::platformName().startsWith(u"wayland"_s);
}

} // namespace DisplayServer
