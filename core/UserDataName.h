#pragma once

#include <QStringView>

// Which names a user data file may have: a bare name, so the file stays in the program
// folder, and one code page 932 can hold, so the settings file can store it.
class UserDataName
{
public:
    static bool isAcceptable(QStringView name);
};
