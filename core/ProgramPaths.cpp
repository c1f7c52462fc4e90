#include "ProgramPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

ProgramPaths::ProgramPaths(QString programFolder)
    : m_programFolder(std::move(programFolder))
    , m_settingsPath(join(u"kaopita.ini"_s))
{
}

QString ProgramPaths::lockFileName()
{
    return u"kaopita.lock"_s;
}

QString ProgramPaths::executableFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString ProgramPaths::joinProgramFolder(const QString &folder, const QString &name)
{
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

bool ProgramPaths::fileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    // isFile() follows symbolic links, so a link to a regular file counts as that file.
    return QFileInfo(path).isFile();
}

bool ProgramPaths::isSameFile(const QString &a, const QString &b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

bool ProgramPaths::isBareFileName(QStringView name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(QChar(u'\0'))
        && name != u"." && name != u"..";
}
