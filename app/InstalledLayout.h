#pragma once

#include "InstallLayout.h"

// The layout this executable was built for: the build compiles one executable for each.
namespace InstalledLayout {

InstallLayout current();

} // namespace InstalledLayout
