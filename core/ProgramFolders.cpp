#include "ProgramFolders.h"

#include "Posix.h"
#include "TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString SettingsName = u"kaopita.ini"_s;
const QString HelpFileName = u"かおぴた.txt"_s;
const QString LockFileName = u"kaopita.lock"_s;
const QString SocketName = u"kaopita.socket"_s;
// The folder of the program's own below each XDG folder.
const QString UserFolderName = u"kaopita"_s;

QString absoluteVariable(const QProcessEnvironment &environment, const QString &name)
{
    // The XDG rules ignore a relative path in these variables.
    const QString value = environment.value(name);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

QString homeFolder(const QProcessEnvironment &environment)
{
    if (QString home = absoluteVariable(environment, u"HOME"_s); !home.isEmpty())
        return home;
    // A session without HOME (a service, env -i) still has the user's entry.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found
        || !found->pw_dir)
        return {};
    const QString home = QFile::decodeName(found->pw_dir);
    return QDir::isAbsolutePath(home) ? QDir::cleanPath(home) : QString();
}

// Whether the process may make and replace files in the folder, by its effective ids: a
// read-only mount fails this for root as well.
bool folderWritable(const QString &folder)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS)
        == 0;
}

// Whether the folder holds files of its user rather than only the program's own: the
// settings, or any other regular file (a user data file) at its top.
bool holdsUserFiles(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (name == SettingsName)
            return true;
        if (ProgramFolders::ownFileNames().contains(name) || TextFile::isTemporaryName(name))
            continue;
        if (ProgramFolders::fileExists(dir.filePath(name)))
            return true;
    }
    return false;
}

// Makes the folder and every missing folder above it, 0700 each. A folder root makes in
// another user's folder (sudo keeping the user's HOME) is that user's, as the files the
// program makes there are, so the user's own runs can still write it.
Result makeFolder(const QString &folder)
{
    const QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
    QString path;
    struct stat parent = {};
    if (::stat("/", &parent) != 0)
        return Result::failure(Result::Code::OpenFailed, Posix::reason(errno), u"/"_s);
    for (const QString &part : parts) {
        path += u'/' + part;
        const QByteArray encoded = QFile::encodeName(path);
        if (::mkdir(encoded.constData(), 0700) == 0) {
            if (::geteuid() == 0 && parent.st_uid != 0
                && ::chown(encoded.constData(), parent.st_uid, parent.st_gid) != 0)
                return Result::failure(Result::Code::OpenFailed, Posix::reason(errno), path);
        } else if (errno != EEXIST) {
            return Result::failure(Result::Code::OpenFailed, Posix::reason(errno), path);
        }
        if (::stat(encoded.constData(), &parent) != 0)
            return Result::failure(Result::Code::OpenFailed, Posix::reason(errno), path);
    }
    if (!QFileInfo(folder).isDir())
        return Result::failure(Result::Code::OpenFailed, Posix::reason(ENOTDIR), folder);
    return Result::ok();
}

} // namespace

ProgramFolders::ProgramFolders(QString programFolder)
    : m_programFolder(std::move(programFolder))
    , m_executableFolder(m_programFolder)
    , m_settingsPath(join(SettingsName))
    , m_socketFolder(m_programFolder)
    , m_helpFilePath(join(HelpFileName))
    , m_keeperFolder(m_programFolder)
    , m_folder(m_programFolder)
    , m_settingsFolder(m_folder)
    , m_keptSocketFolder(m_folder)
{
}

ProgramFolders ProgramFolders::forInstall(const InstallLayout &layout,
                                          const QString &executableFolder,
                                          const QProcessEnvironment &environment)
{
    ProgramFolders paths(executableFolder);
    paths.m_helpFilePath = OpenFolder::joined(
        QDir::cleanPath(OpenFolder::joined(executableFolder, layout.dataFromExecutable)),
        HelpFileName);
    paths.m_keeperFolder =
        QDir::cleanPath(OpenFolder::joined(executableFolder, layout.keeperFromExecutable));
    const bool system = layout.kind == InstallLayout::Kind::System;
    if (!system && folderWritable(executableFolder))
        return paths;

    const QString home = homeFolder(environment);
    QString config = absoluteVariable(environment, u"XDG_CONFIG_HOME"_s);
    if (config.isEmpty() && !home.isEmpty())
        config = home + u"/.config"_s;
    QString data = absoluteVariable(environment, u"XDG_DATA_HOME"_s);
    if (data.isEmpty() && !home.isEmpty())
        data = home + u"/.local/share"_s;
    // Without a home there is nowhere else to write: the program folder's failures then
    // say why.
    if (config.isEmpty() || data.isEmpty())
        return paths;

    paths.m_inUserFolders = true;
    if (!system && holdsUserFiles(executableFolder))
        paths.m_unwritableProgramFolder = executableFolder;
    const QString configFolder = OpenFolder::joined(config, UserFolderName);
    paths.m_programFolder = OpenFolder::joined(data, UserFolderName);
    paths.m_settingsPath = OpenFolder::joined(configFolder, SettingsName);
    paths.m_foldersToMake = {configFolder, paths.m_programFolder};
    paths.m_socketFolder = paths.m_programFolder;
    paths.m_folder = OpenFolder(paths.m_programFolder);
    paths.m_settingsFolder = OpenFolder(configFolder);
    paths.m_keptSocketFolder = paths.m_folder;
    const QString runtime = absoluteVariable(environment, u"XDG_RUNTIME_DIR"_s);
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        paths.m_socketFolder = OpenFolder::joined(runtime, UserFolderName);
        paths.m_keptSocketFolder = OpenFolder(paths.m_socketFolder);
        paths.m_foldersToMake.append(paths.m_socketFolder);
    }
    return paths;
}

QString ProgramFolders::lookUp(const QString &folder, const QString &readOnlyFolder,
                               const QString &name)
{
    QString path = OpenFolder::joined(folder, name);
    // Anything at the name, a dangling link too, is the program folder's to answer for.
    if (readOnlyFolder.isEmpty() || QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return path;
    const QString left = OpenFolder::joined(readOnlyFolder, name);
    return fileExists(left) ? left : path;
}

QStringList ProgramFolders::ownFolders() const
{
    QStringList folders{m_programFolder, QFileInfo(m_settingsPath).path(),
                        m_socketFolder,  QFileInfo(m_helpFilePath).path(),
                        m_keeperFolder,  m_executableFolder};
    if (!m_unwritableProgramFolder.isEmpty())
        folders.append(m_unwritableProgramFolder);
    folders.removeDuplicates();
    return folders;
}

QString ProgramFolders::settingsReadPath() const
{
    if (m_unwritableProgramFolder.isEmpty())
        return m_settingsPath;
    return lookUp(QFileInfo(m_settingsPath).path(), m_unwritableProgramFolder, SettingsName);
}

Result ProgramFolders::makeFolders() const
{
    for (const QString &folder : m_foldersToMake) {
        if (Result made = makeFolder(folder); !made)
            return made;
    }
    return Result::ok();
}

QString ProgramFolders::settingsName()
{
    return SettingsName;
}

QString ProgramFolders::lockFileName()
{
    return LockFileName;
}

QString ProgramFolders::socketName()
{
    return SocketName;
}

const QStringList &ProgramFolders::ownFileNames()
{
    // The install's own (the icons and desktop files are under share), then the files the
    // program makes.
    static const QStringList names = {
        u"kaopita"_s, u"kaopita-clipboard"_s, HelpFileName, u"install-desktop-entry"_s,
        u"share"_s,   SettingsName,           LockFileName, SocketName};
    return names;
}

QString ProgramFolders::executableFolder()
{
    return QCoreApplication::applicationDirPath();
}

bool ProgramFolders::fileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    // isFile() follows symbolic links, so a link to a regular file counts as that file.
    return QFileInfo(path).isFile();
}

bool ProgramFolders::isBareFileName(QStringView name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(QChar(u'\0')) && name != u"."
        && name != u"..";
}
