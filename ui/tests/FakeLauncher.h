#pragma once

#include "EditorLauncher.h"

#include <QStringList>

// Records what it is asked to open instead of starting an editor.
class FakeLauncher : public EditorLauncher
{
public:
    Result openAsText(const QString &path) override
    {
        opened << path;
        return result;
    }

    QStringList opened;
    Result result;
};
