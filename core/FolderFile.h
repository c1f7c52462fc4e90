#pragma once

#include "OpenFolder.h"

#include <QString>

struct stat;

// A file by its name in a folder: the start of every operation on a file (TextFile,
// FileLock, SingleInstance, UserDataFile), which follows the user's own links from there.
// A file of the program's folders is its name in the kept OpenFolder; a file named by a
// path alone (one chosen anywhere, as an export's target is) opens the folder the path
// names for that operation only.
class FolderFile
{
public:
    FolderFile(OpenFolder folder, QString name);
    // The path's folder and last part; the path as given is what failures name. Not
    // explicit: a path names a file, as it does to the system calls.
    FolderFile(const QString &path);
    FolderFile(const char *) = delete;

    const OpenFolder &folder() const { return m_folder; }
    const QString &name() const { return m_name; }
    // The file's path, as failures name it.
    const QString &path() const { return m_path; }

    // A directory look-up, links followed (stat(2)): false when nothing is found. A
    // folder not open yet is not opened for a look-up alone.
    bool lookUp(struct stat &info) const;
    // Whether the look-up finds a regular file.
    bool isFile() const;

private:
    OpenFolder m_folder;
    QString m_name;
    QString m_path;
};
