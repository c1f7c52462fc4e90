#include "SettingsOnExit.h"

#include <cstdlib>
#include <utility>

namespace {
// An atexit handler takes no argument: what it runs waits here.
std::function<void()> armedSave;
bool registered = false;
}

SettingsOnExit::SettingsOnExit(std::function<void()> save)
{
    armedSave = std::move(save);
    if (!registered)
        registered = std::atexit(&SettingsOnExit::atExit) == 0;
}

SettingsOnExit::~SettingsOnExit()
{
    disarm();
}

void SettingsOnExit::disarm()
{
    armedSave = nullptr;
}

void SettingsOnExit::atExit()
{
    if (std::function<void()> save = std::exchange(armedSave, nullptr))
        save();
}
