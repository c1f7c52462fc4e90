#include "UserDataList.h"

#include "Posix.h"
#include "ProgramPaths.h"
#include "TextFile.h"
#include "UserDataName.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

UserDataList::UserDataList(QString programFolder, std::chrono::milliseconds lockWait)
    : m_programFolder(std::move(programFolder))
    , m_lockWait(lockWait)
    , m_name(u"user.dat"_s)
    , m_path(ProgramPaths::joinProgramFolder(m_programFolder, m_name))
{
}

void UserDataList::readAlsoFrom(QString folder)
{
    m_readOnlyFolder = std::move(folder);
    m_path = pathOf(m_name);
}

QString UserDataList::pathOf(const QString &name) const
{
    return ProgramPaths::lookUp(m_programFolder, m_readOnlyFolder, name);
}

bool UserDataList::fileExists() const
{
    return ProgramPaths::fileExists(m_path);
}

Result UserDataList::checkName(const QString &name) const
{
    return UserDataName::check(name, m_programFolder);
}

bool UserDataList::isInProgramFolder(const QString &chosenPath) const
{
    const QString name = QFileInfo(chosenPath).fileName();
    return ProgramPaths::isBareFileName(name)
        && Posix::sameFile(chosenPath, ProgramPaths::joinProgramFolder(m_programFolder, name));
}

Result UserDataList::setName(const QString &name)
{
    if (Result checked = checkName(name); !checked)
        return checked;
    m_name = name;
    m_path = pathOf(name);
    // What was loaded belongs to the old file; the new one is shown in its place.
    if (m_shown)
        return load();
    return Result::ok();
}

Result UserDataList::load()
{
    m_shown = true;
    m_file = UserDataFile();
    ResultOf<UserDataFile> loaded = UserDataFile::load(m_path);
    if (!loaded) {
        // Past a limit, the file is there to be mended in the editor.
        const Result::Code code = loaded.code();
        if (code == Result::Code::TooManyEntries || code == Result::Code::LineTooLong
            || code == Result::Code::TooLarge)
            m_canEditData = true;
        return loaded.result();
    }
    m_file = std::move(loaded).value();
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
    FileLock lock;
    if (Result locked = lockFile(lock, FileLock::Missing::Create); !locked)
        return locked;
    // The file first: an entry is listed only once it is stored.
    const ResultOf<UserDataFile::Addition> appended = UserDataFile::append(m_path, text);
    if (!appended) {
        // Still locked, so no other copy has written to the file the lock made; made
        // through a link of the user's, it is the file that goes, not the link.
        if (lock.createdFile())
            TextFile::remove(m_path);
        return appended.result();
    }
    // Made on the file as it is on disk now: if that is no longer what was loaded, the
    // bytes held here differ from the file's, and a deletion is refused as it should be.
    if (m_shown)
        m_file.add(*appended);
    // Offered even while a built-in genre is shown; the delete then does nothing until
    // the user's genre is shown again.
    m_canDelete = true;
    m_canEditData = true;
    return Result::ok();
}

Result UserDataList::remove(int index)
{
    if (!m_shown || index < 0 || index >= m_file.entries().size())
        return Result::failure(Result::Code::NoSuchEntry);
    FileLock lock;
    if (Result locked = lockFile(lock, FileLock::Missing::Fail); !locked) {
        // Gone since the load: as changed as a file can be.
        if (locked.code() == Result::Code::OpenFailed && !fileExists())
            return Result::failure(Result::Code::ChangedOnDisk, {}, m_path);
        return locked;
    }
    if (Result removed = UserDataFile::remove(m_path, m_file, index); !removed)
        return removed;
    if (m_file.entries().isEmpty())
        m_canDelete = false;
    return Result::ok();
}

Result UserDataList::lockFile(FileLock &lock, FileLock::Missing missing) const
{
    // The name was checked when it was chosen, but a link made since could have turned it
    // into one of the program's own files.
    if (Result checked = checkName(m_name); !checked)
        return checked;
    // Held from the re-read through the write, so that another copy's register or delete
    // cannot come between them and be lost.
    if (Result locked = lock.acquire(m_path, missing, m_lockWait); !locked)
        return locked;
    // Nothing else can be replacing the file while it is locked.
    TextFile::removeLeftovers(m_path);
    return Result::ok();
}

void UserDataList::offerEditDataIfFileExists()
{
    if (fileExists())
        m_canEditData = true;
}
