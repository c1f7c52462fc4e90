#include "ProgramPaths.h"

#include <QCoreApplication>
#include <QFileInfo>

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

bool ProgramPaths::isBareFileName(QStringView name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(QChar(u'\0'))
        && name != u"." && name != u"..";
}
