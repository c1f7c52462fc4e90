#pragma once

#include <functional>

// Qt's platform plugins end the program with exit() when the connection to the display
// breaks ("The X11 connection broke"), which no window's close comes before: the
// settings the window last knew are written on that way out too. Once only, and never
// after the window has written them or the program has let go of its one-copy lock.
class SettingsOnExit
{
public:
    // Armed from here with what writes the settings where nobody may see a message box.
    // Made as late as can be, just before the event loop: whatever static storage comes
    // to life after it is torn down before its exit handler runs.
    explicit SettingsOnExit(std::function<void()> save);
    ~SettingsOnExit();
    SettingsOnExit(const SettingsOnExit &) = delete;
    SettingsOnExit &operator=(const SettingsOnExit &) = delete;

    void disarm();

private:
    static void atExit();
};
