#pragma once

#include "DisplaySize.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The bytes of the settings file that the way out writes.
namespace SettingsWriter {

// The six lines in UTF-8, CR LF; userDataName is written as it is ("None" when no file
// exists). nullopt when it is no name a user data file may have (UserDataName).
std::optional<QByteArray> format(float top, float left, DisplaySize size,
                                 const QString &userDataName);
// The shortest decimal text of a single-precision value ("-75", "1500", "0.5").
QString formatNumber(float value);

} // namespace SettingsWriter
