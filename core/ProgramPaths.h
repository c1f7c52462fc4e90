#pragma once

#include <QString>

// Where the program's files are: everything lives in the program folder, the folder
// of the executable.
class ProgramPaths
{
public:
    explicit ProgramPaths(QString programFolder);

    // The folder of the running executable.
    static QString executableFolder();
    // The folder, a separator unless the folder already ends with one, then the name.
    static QString joinProgramFolder(const QString &folder, const QString &name);
    // A directory look-up that finds a regular file (a symbolic link to one counts).
    static bool fileExists(const QString &path);
    // A name that stays inside the folder it is joined to: not empty, no "/" or NUL,
    // not "." or "..".
    static bool isBareFileName(QStringView name);

    const QString &programFolder() const { return m_programFolder; }
    QString join(const QString &name) const { return joinProgramFolder(m_programFolder, name); }

    const QString &settingsPath() const { return m_settingsPath; }
    // The file whose lock lets one copy run per program folder.
    QString lockFilePath() const { return join(lockFileName()); }
    static QString lockFileName();
    // Where the running copy listens for a new start, to come to the front.
    static QString socketName() { return QStringLiteral("kaopita.socket"); }

private:
    QString m_programFolder;
    QString m_settingsPath;
};
