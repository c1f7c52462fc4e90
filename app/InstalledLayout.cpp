#include "InstalledLayout.h"

InstallLayout InstalledLayout::current()
{
    InstallLayout layout;
#if KAOPITA_SYSTEM_LAYOUT
    layout.kind = InstallLayout::Kind::System;
    layout.keeperFromExecutable = QStringLiteral(KAOPITA_KEEPER_FROM_BIN);
    layout.dataFromExecutable = QStringLiteral(KAOPITA_DATA_FROM_BIN);
#endif
    return layout;
}
