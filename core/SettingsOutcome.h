#pragma once

#include "DisplaySize.h"

#include <QString>
#include <optional>

// What reading the settings file found, in the order it is applied: each value is set
// only when the reading got that far. enableEditDataCheck says whether the final step
// (enable direct editing when the user data file exists) runs.
struct SettingsOutcome {
    std::optional<float> topTwips;
    std::optional<float> leftTwips;
    std::optional<DisplaySize> displaySize;
    std::optional<QString> userDataName;
    bool enableEditDataCheck = false;

    bool operator==(const SettingsOutcome &) const = default;
};
