#pragma once

#include "Result.h"

#include <QString>

// Opens a file in the desktop's text editor, detached, without a shell.
// Tests replace it through the main window's seam.
class EditorLauncher
{
public:
    virtual ~EditorLauncher() = default;
    virtual Result openAsText(const QString &path);
};
