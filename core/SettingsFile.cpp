#include "SettingsFile.h"

#include "SettingsReader.h"
#include "SettingsWriter.h"
#include "TextFile.h"
#include "UserDataName.h"

SettingsFile::SettingsFile(ProgramPaths paths)
    : m_paths(std::move(paths))
{
}

SettingsOutcome SettingsFile::load(const std::function<bool(float twips)> &positionFits) const
{
    TextFile::removeLeftovers(path());
    // Where the user's folders hold no settings yet, those of a one-folder install that
    // can no longer be written are read, and the next save writes the user's own.
    const QString readPath = m_paths.settingsReadPath();
    if (!ProgramPaths::fileExists(readPath)) {
        SettingsOutcome firstRun;
        firstRun.enableEditDataCheck = true;
        return firstRun;
    }
    const ResultOf<TextFile::Start> file = TextFile::readStart(readPath, SettingsReader::MaxBytes);
    if (!file)
        return {}; // start-up reports nothing it reads
    // The stored name is looked up in the program folder, where the file lives, whatever
    // folder the program was started from.
    const SettingsOutcome outcome = SettingsReader::read(
        file->bytes,
        [this](const QString &name) { return ProgramPaths::fileExists(m_paths.userDataPath(name)); },
        file->whole);
    if (outcome.topTwips && !positionFits(*outcome.topTwips))
        return {};
    if (outcome.leftTwips && !positionFits(*outcome.leftTwips)) {
        SettingsOutcome upToTop;
        upToTop.topTwips = outcome.topTwips;
        return upToTop;
    }
    return outcome;
}

Result SettingsFile::save(float topTwips, float leftTwips, DisplaySize size,
                          const QString &userDataName) const
{
    const std::optional<QByteArray> bytes =
        SettingsWriter::format(topTwips, leftTwips, size, userDataName);
    if (!bytes)
        return UserDataName::checkName(userDataName); // why the writer refused it
    // A settings file kept elsewhere (a dotfiles folder) through the user's own link is
    // written there, and the link stays. Any other link is replaced: one into a folder of
    // the program's files (to the executable, to the user's emoticons) must not have the
    // settings written over the file it names.
    return TextFile::replace(path(), *bytes, std::nullopt, TextFile::Links::FollowOwnElsewhere,
                             m_paths.ownFolders());
}
