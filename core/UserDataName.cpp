#include "UserDataName.h"

#include "Cp932Codec.h"
#include "ProgramPaths.h"

bool UserDataName::isAcceptable(QStringView name)
{
    if (!ProgramPaths::isBareFileName(name))
        return false;
    Cp932Codec codec;
    return codec.encode(name).has_value();
}
