#pragma once

#include "FileLock.h"
#include "FolderFile.h"
#include "OpenFolder.h"
#include "Result.h"
#include "UserDataFile.h"

#include <QString>
#include <QStringList>

// The user's own emoticons: which user data file is current, what was loaded from it, and
// what the commands on it may do. It knows nothing of widgets: the main window shows what it
// holds and words the failures it answers with.
//
// The user's genre is "shown" from a load until a built-in genre replaces it. While it is
// shown, the entries are the list the user sees, and a registration or a deletion changes
// them together with the file.
class UserDataList
{
public:
    // lockWait: how long register and delete wait for another copy's lock before Busy.
    explicit UserDataList(OpenFolder programFolder,
                          std::chrono::milliseconds lockWait = FileLock::DefaultWait);

    // The bare name of the current file, and its path in the program folder.
    const QString &name() const { return m_name; }
    const QString &path() const { return m_file.path(); }
    const FolderFile &file() const { return m_file; }
    bool fileExists() const;

    // A folder whose file is read where the program folder has none of the name asked for:
    // a one-folder install the user can no longer write, whose files stay where they are.
    // A change to such a file fails as the folder's rights say.
    void readAlsoFrom(QString folder);

    // Makes another file of the program folder the current one; when the user's genre is
    // shown, it is loaded at once. A name UserDataName refuses (NameRefused, ProgramFile)
    // changes nothing.
    Result setName(const QString &name);
    // Whether a name may be given to a user data file (UserDataName::check).
    Result checkName(const QString &name) const;
    // Whether a file chosen anywhere is the program folder's file of its name: the only
    // one the program would use under that name.
    bool isInProgramFolder(const QString &chosenPath) const;

    // Fills the entries from the current file and shows the user's genre. A missing file
    // holds no entries and is no failure; on a failure the entries stay empty. A file
    // refused for its size or a limit offers the direct edit, so the user can mend it.
    Result load();
    // A built-in genre takes the list's place.
    void showBuiltInGenre();
    bool isShown() const { return m_shown; }
    const QStringList &entries() const { return m_loaded.entries(); }

    // Appends the text to the file as one line in the file's encoding and line end (a file
    // that counts as new is written as UTF-8 with a byte order mark), and to the entries
    // when they are shown, as the file then holds it (a look-alike twin where CP932 has
    // only that). Refused when the text is not one line (NotOneLine) or holds a character
    // the file cannot (Unencodable).
    // Register and delete lock the file (Busy when another copy keeps it locked too long),
    // so that copies sharing it lose none of each other's changes.
    Result add(const QString &text);
    // Removes the entry at this position from the file, its line's bytes and no others,
    // and from the entries. ChangedOnDisk, and nothing written, when the file no longer
    // holds the bytes that were loaded; NoSuchEntry when the user's list is not shown or
    // has no entry there.
    Result remove(int index);

    // Whether the delete command is offered, and the direct edit.
    bool canDelete() const { return m_canDelete; }
    bool canEditData() const { return m_canEditData; }
    // Start-up offers the direct edit when the file is there by then.
    void offerEditDataIfFileExists();

private:
    FolderFile fileOf(const QString &name) const;
    // Takes the lock every copy of the program takes before it changes the file.
    Result lockFile(FileLock &lock, FileLock::Missing missing) const;

    OpenFolder m_programFolder;
    QString m_readOnlyFolder;
    std::chrono::milliseconds m_lockWait;
    QString m_name;
    FolderFile m_file;
    // What was loaded, and changed since by this list, while the entries are shown.
    UserDataFile m_loaded;
    bool m_shown = false;
    bool m_canDelete = false;
    bool m_canEditData = false;
};
