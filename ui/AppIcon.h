#pragma once

#include <QIcon>

// The application icon, for every window of the program.
namespace AppIcon {

// Built on first use from the compiled-in pixels of its 16, 32 and 48 pixel sizes,
// and shared afterwards.
// Needs a QGuiApplication.
QIcon icon();

} // namespace AppIcon
