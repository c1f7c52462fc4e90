#pragma once

#include "SettingsOutcome.h"

#include <QByteArray>
#include <functional>

// Reads the settings file's bytes the way start-up does, failure rules included.
namespace SettingsReader {

// What start-up reads of the settings file: its six lines take a few hundred bytes,
// and a file of gigabytes must not hold the window back.
inline constexpr qint64 MaxBytes = qint64(64) * 1024;

// `whole` is false when the bytes are only the file's start (TextFile::readStart): a
// line that the cut runs through then counts as missing, never as a shorter line.
// bareNameExists looks a stored user data file name up in the program folder.
SettingsOutcome read(QByteArrayView bytes,
                     const std::function<bool(const QString &)> &bareNameExists, bool whole = true);

} // namespace SettingsReader
