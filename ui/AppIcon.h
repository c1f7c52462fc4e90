#pragma once

#include <QIcon>

// The application icon, for every window of the program.
class AppIcon
{
public:
    // Built on first use from the compiled-in PNGs and shared afterwards.
    // Needs a QGuiApplication.
    static QIcon icon();
};
