#pragma once

#include "Result.h"

#include <QString>

// The words for a failure core reports: the system's own reason where it gave one,
// otherwise the program's own sentence for the code, with the data it carries (the
// limit, the line).
namespace FailureText {

// Empty when there is nothing to say beyond the code's own message.
QString reason(const Result &result);
// What a name UserDataName refuses is told, in every dialog a name is given or chosen in.
QString refusedName(const Result &refusal);

} // namespace FailureText
