#pragma once

#include "DisplaySize.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The bytes of the settings file that the way out writes.
namespace SettingsWriter {

// The six lines; userDataName is written as it is ("None" when no file exists).
// nullopt when the name cannot be written in code page 932.
std::optional<QByteArray> format(float top, float left, DisplaySize size,
                                 const QString &userDataName);
// The shortest decimal text of a single-precision value ("-75", "1500", "0.5").
QString formatNumber(float value);

} // namespace SettingsWriter
