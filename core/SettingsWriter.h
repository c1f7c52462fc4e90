#pragma once

#include "DisplaySize.h"
#include "Result.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Writes the settings file at shutdown.
class SettingsWriter
{
public:
    // The six lines; userDataName is written as it is ("None" when no file exists).
    // nullopt when the name cannot be written in code page 932.
    static std::optional<QByteArray> format(float top, float left, DisplaySize size,
                                            const QString &userDataName);
    static Result write(const QString &path, float top, float left, DisplaySize size,
                        const QString &userDataName);
    // The shortest decimal text of a single-precision value ("-75", "1500", "0.5").
    static QString formatNumber(float value);
};
