#pragma once

#include "FolderFile.h"
#include "InstallLayout.h"
#include "OpenFolder.h"
#include "Result.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Where the program's files are. A one-folder install its user can write keeps every file
// in the program folder, the folder of the executable. The system layout, and a one-folder
// install its user cannot write, keep the user's files in the user's XDG folders: the
// settings in the config folder, the user data files and the lock in the data folder,
// which stands for the program folder in every rule that names it, and the socket in the
// runtime folder (beside the lock where there is none).
//
// Each of those folders is kept open (OpenFolder) from its first use, shared by every copy
// of this object, and each of the program's files in them is reached as its name in it
// (FolderFile): one folder that holds them all, in the one-folder install, is one
// descriptor.
class ProgramFolders
{
public:
    // Every file in programFolder, the program's shipped files included.
    explicit ProgramFolders(QString programFolder);

    // The paths of a program installed as layout, its executable in executableFolder, run
    // with environment: XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR where set to an
    // absolute path, else the folders under HOME the XDG rules name.
    static ProgramFolders forInstall(const InstallLayout &layout, const QString &executableFolder,
                                     const QProcessEnvironment &environment);

    // The folder of the running executable.
    static QString executableFolder();
    // A directory look-up that finds a regular file (a symbolic link to one counts).
    static bool fileExists(const QString &path);
    // A name that stays inside the folder it is joined to: not empty, no "/" or NUL,
    // not "." or "..".
    static bool isBareFileName(QStringView name);

    // The folder of the user data files and the lock: the program folder, or the data
    // folder that stands for it.
    const QString &programFolder() const { return m_programFolder; }
    const OpenFolder &keptFolder() const { return m_folder; }
    QString join(const QString &name) const { return OpenFolder::joined(m_programFolder, name); }

    // Where the settings are written.
    const QString &settingsPath() const { return m_settingsPath; }
    FolderFile settingsFile() const { return {m_settingsFolder, settingsName()}; }
    static QString settingsName();
    // Where the user data file of this name is read: the program folder's, or, while it
    // has none, the one an unwritable one-folder install still holds.
    QString userDataPath(const QString &name) const
    {
        return lookUp(m_programFolder, m_unwritableProgramFolder, name);
    }
    // The file of this name in folder, or in readOnlyFolder (unless empty) while folder
    // has nothing of the name.
    static QString lookUp(const QString &folder, const QString &readOnlyFolder,
                          const QString &name);
    // Where they are read: the settings path, or, while it holds no file, the settings a
    // one-folder install that can no longer be written still holds.
    QString settingsReadPath() const;
    // The file whose lock lets one copy run per program folder.
    QString lockFilePath() const { return join(lockFileName()); }
    FolderFile lockFile() const { return {m_folder, lockFileName()}; }
    static QString lockFileName();
    // Where the running copy listens for a new start, to come to the front.
    static QString socketName();
    const QString &socketFolder() const { return m_socketFolder; }
    const OpenFolder &keptSocketFolder() const { return m_keptSocketFolder; }
    // The names of the files the program keeps in the program folder: what the install
    // puts there, the settings, the lock and the socket. No user data file has one.
    static const QStringList &ownFileNames();
    // The files shipped with the program.
    const QString &helpFilePath() const { return m_helpFilePath; }
    const QString &keeperFolder() const { return m_keeperFolder; }

    // Every folder that holds a file of the program's own: the program folder (or the data
    // folder), the settings', the socket's, the help text's, the keeper's, the
    // executable's and an unwritable one-folder install's. A link the settings file is
    // written through never leads into one of them.
    QStringList ownFolders() const;

    // Whether the user's files are in the user's XDG folders.
    bool inUserFolders() const { return m_inUserFolders; }
    // The one-folder install whose user files (the settings, user data files) are now only
    // read, since its user cannot write it; empty when there is none.
    const QString &unwritableProgramFolder() const { return m_unwritableProgramFolder; }
    // Makes the folders of the user's files that are missing, each made 0700; the failure
    // names the folder that could not be made.
    Result makeFolders() const;

private:
    QString m_programFolder;
    QString m_executableFolder;
    QString m_settingsPath;
    QString m_socketFolder;
    QString m_helpFilePath;
    QString m_keeperFolder;
    QString m_unwritableProgramFolder;
    QStringList m_foldersToMake;
    bool m_inUserFolders = false;
    OpenFolder m_folder;
    OpenFolder m_settingsFolder;
    OpenFolder m_keptSocketFolder;
};
