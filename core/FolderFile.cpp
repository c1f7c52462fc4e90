#include "FolderFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The folder a path starts in, as the path gives it.
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace

FolderFile::FolderFile(OpenFolder folder, QString name)
    : m_folder(std::move(folder))
    , m_name(std::move(name))
    , m_path(m_folder.join(m_name))
{
}

FolderFile::FolderFile(const QString &path)
    : m_folder(folderOf(path))
    , m_name(path.mid(path.lastIndexOf(u'/') + 1))
    , m_path(path)
{
}

bool FolderFile::lookUp(struct stat &info) const
{
    if (m_path.isEmpty())
        return false;
    const int found = m_folder.descriptor() >= 0
        ? ::fstatat(m_folder.descriptor(), QFile::encodeName(m_name).constData(), &info, 0)
        : ::stat(QFile::encodeName(m_path).constData(), &info);
    return found == 0;
}

bool FolderFile::isFile() const
{
    struct stat info {};
    return lookUp(info) && S_ISREG(info.st_mode);
}
