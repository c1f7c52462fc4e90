#include "SettingsOnExit.h"

#include "MainWindow.h"

#include <cstdlib>
#include <utility>

namespace {
MainWindow *armedWindow = nullptr;
bool registered = false;
}

SettingsOnExit::SettingsOnExit(MainWindow &window)
{
    armedWindow = &window;
    if (!registered)
        registered = std::atexit(&SettingsOnExit::atExit) == 0;
}

SettingsOnExit::~SettingsOnExit()
{
    disarm();
}

void SettingsOnExit::disarm()
{
    armedWindow = nullptr;
}

void SettingsOnExit::atExit()
{
    // Nobody is left to read a message box: a failure goes to standard error.
    if (MainWindow *window = std::exchange(armedWindow, nullptr))
        window->saveSettingsUnattended();
}
