#include "UserDataList.h"

#include "ProgramPaths.h"
#include "UserDataName.h"

using namespace Qt::StringLiterals;

UserDataList::UserDataList(QString programFolder)
    : m_programFolder(std::move(programFolder))
    , m_name(u"user.dat"_s)
    , m_path(ProgramPaths::joinProgramFolder(m_programFolder, m_name))
{
}

bool UserDataList::fileExists() const
{
    return ProgramPaths::fileExists(m_path);
}

Result UserDataList::checkName(const QString &name) const
{
    if (!UserDataName::isAcceptable(name))
        return Result::failure(Result::Code::NameRefused);
    return Result::ok();
}

Result UserDataList::setName(const QString &name)
{
    if (const Result checked = checkName(name); !checked)
        return checked;
    m_name = name;
    m_path = ProgramPaths::joinProgramFolder(m_programFolder, name);
    // What was loaded belongs to the old file; the new one is shown in its place.
    if (m_shown)
        return load();
    return Result::ok();
}

Result UserDataList::load()
{
    m_shown = true;
    m_file = UserDataFile();
    UserDataFile::LoadResult loaded = UserDataFile::load(m_path);
    if (!loaded.result)
        return loaded.result;
    m_file = std::move(loaded.file);
    // A load that finds nothing leaves the delete command as it was.
    if (!m_file.entries().isEmpty())
        m_canDelete = true;
    return Result::ok();
}

void UserDataList::showBuiltInGenre()
{
    m_shown = false;
    m_file = UserDataFile();
    m_canDelete = false;
}

Result UserDataList::add(const QString &text)
{
    // The file first: an entry is listed only once it is stored.
    UserDataFile::Addition addition;
    const Result appended = UserDataFile::append(m_path, text, &addition);
    if (!appended)
        return appended;
    // Made on the file as it is on disk now: if that is no longer what was loaded, the
    // bytes held here differ from the file's, and a deletion is refused as it should be.
    if (m_shown)
        m_file.add(addition);
    // Offered even while a built-in genre is shown; the delete then does nothing until
    // the user's genre is shown again.
    m_canDelete = true;
    m_canEditData = true;
    return Result::ok();
}

Result UserDataList::remove(int index)
{
    if (!m_shown || index < 0 || index >= m_file.entries().size())
        return Result::failure(Result::Code::ChangedOnDisk);
    UserDataFile after;
    const Result removed = UserDataFile::remove(m_path, m_file, index, &after);
    if (!removed)
        return removed;
    m_file = std::move(after);
    if (m_file.entries().isEmpty())
        m_canDelete = false;
    return Result::ok();
}

void UserDataList::offerEditDataIfFileExists()
{
    if (fileExists())
        m_canEditData = true;
}
