#include "SettingsFile.h"

#include "SettingsReader.h"
#include "SettingsWriter.h"
#include "TextFile.h"
#include "UserDataName.h"

SettingsFile::SettingsFile(ProgramFolders paths)
    : m_paths(std::move(paths))
{
}

SettingsOutcome SettingsFile::load(const std::function<bool(float twips)> &positionFits) const
{
    const FolderFile file = m_paths.settingsFile();
    file.folder().refresh();
    TextFile::removeLeftovers(file);
    // Where the user's folders hold no settings yet, those of a one-folder install that
    // can no longer be written are read, and the next save writes the user's own.
    const QString readPath = m_paths.settingsReadPath();
    const FolderFile read = readPath == file.path() ? file : FolderFile(readPath);
    if (!read.isFile()) {
        SettingsOutcome firstRun;
        firstRun.enableEditDataCheck = true;
        return firstRun;
    }
    const ResultOf<TextFile::Start> start = TextFile::readStart(read, SettingsReader::MaxBytes);
    if (!start)
        return {}; // start-up reports nothing it reads
    // The stored name is looked up in the program folder, where the file lives, whatever
    // folder the program was started from.
    SettingsOutcome outcome = SettingsReader::read(
        start->bytes,
        [this](const QString &name) {
        return ProgramFolders::fileExists(m_paths.userDataPath(name));
        },
        start->whole);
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
    const FolderFile file = m_paths.settingsFile();
    file.folder().refresh();
    return TextFile::replace(file, *bytes, std::nullopt, TextFile::Links::FollowOwnElsewhere,
                             m_paths.ownFolders());
}
