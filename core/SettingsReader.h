#pragma once

#include "SettingsOutcome.h"

#include <QByteArray>
#include <functional>

// Reads the settings file's bytes the way start-up does, failure rules included.
class SettingsReader
{
public:
    // bareNameExists looks a stored user data file name up in the program folder.
    static SettingsOutcome read(QByteArrayView bytes,
                                const std::function<bool(const QString &)> &bareNameExists);
};
