#pragma once

#include "DisplaySize.h"
#include "ProgramFolders.h"
#include "Result.h"
#include "SettingsOutcome.h"

#include <QString>
#include <functional>

// kaopita.ini in the program folder: what start-up reads of it and what the way out
// writes. The window only applies the values and words a failed save.
class SettingsFile
{
public:
    explicit SettingsFile(ProgramFolders paths);

    // Removes what replaces killed part way left, then reads the file. Call it only once
    // no other copy of the program runs in the folder, since one could be writing it.
    // A missing file applies nothing and runs the edit check; a file that cannot be read
    // applies nothing at all. positionFits tells whether the window can take a stored
    // position in twips: one it cannot ends the reading, as any other failure does.
    SettingsOutcome load(const std::function<bool(float twips)> &positionFits) const;
    // Replaces the file with the six lines, through the user's own link to a file outside
    // the program folder; NameRefused, and the old file kept, for a name no user data file
    // may have ("None" is written when there is no file).
    Result save(float topTwips, float leftTwips, DisplaySize size,
                const QString &userDataName) const;

    const QString &path() const { return m_paths.settingsPath(); }

private:
    ProgramFolders m_paths;
};
