#pragma once

#include "EditorLauncher.h"

#include <QStringList>

// Records what it is asked to open instead of starting an editor.
class FakeLauncher : public EditorLauncher
{
public:
    void openAsText(const QString &path, const Done &done) override
    {
        opened << path;
        done(result);
    }

    QStringList opened;
    Result result;
};
