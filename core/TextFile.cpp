#include "TextFile.h"

#include "Posix.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr QByteArrayView TemporaryMarker = ".kaopita-tmp-";
constexpr int RandomLength = 6;
// A long name is cut so that the temporary file's name still fits in NAME_MAX.
constexpr qsizetype LongestNamePart = 200;

// Past a file-size limit (ulimit -f, a quota) the kernel would end the process with
// SIGXFSZ part way through a write, leaving half a line; ignored, the write fails with
// EFBIG instead and is cut back and reported like a full disk.
void ignoreFileSizeSignal()
{
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

using Posix::Descriptor;

// Where a file is once its links are followed: the folder it is in, as a path without
// links, and its name there.
struct Location {
    QByteArray folder;
    QByteArray name;
    // What the walk found at the name, not followed; nothing where it found nothing.
    std::optional<struct stat> found;
};

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    if (folder.endsWith('/'))
        return folder + name;
    return folder + '/' + name;
}

QByteArray parentOf(const QByteArray &folder)
{
    const qsizetype slash = folder.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : folder.left(slash);
}

Result openFailed(const FolderFile &file, int error)
{
    return Result::failure(Result::Code::OpenFailed, Posix::reason(error), file.path());
}

// The folder a file's operation works in: the file's own folder, kept open, or the one
// the user's links led to, opened for the operation.
class WorkFolder
{
public:
    WorkFolder() = default;
    explicit WorkFolder(int kept)
        : m_fd(kept)
    {
    }
    explicit WorkFolder(Posix::Descriptor opened)
        : m_owned(std::move(opened))
        , m_fd(m_owned.get())
    {
    }
    int get() const { return m_fd; }

private:
    Posix::Descriptor m_owned;
    int m_fd = -1;
};

// The walk of a file's links, which starts in its folder, kept open: in that folder every
// look goes through the descriptor, and only a link that leads elsewhere is followed by
// its path.
class Walk
{
public:
    explicit Walk(const FolderFile &file)
        : m_start(file.folder())
    {
    }

    bool inStart(const QByteArray &folder) const { return folder == m_start.resolved(); }
    int lookUp(const QByteArray &folder, const QByteArray &part, struct stat &info) const
    {
        return inStart(folder)
            ? ::fstatat(m_start.descriptor(), part.constData(), &info, AT_SYMLINK_NOFOLLOW)
            : ::lstat(joined(folder, part).constData(), &info);
    }
    bool ownerOf(const QByteArray &folder, uid_t &owner) const
    {
        if (inStart(folder)) {
            owner = m_start.owner();
            return true;
        }
        struct stat in {};
        if (::stat(folder.constData(), &in) != 0)
            return false;
        owner = in.st_uid;
        return true;
    }
    ssize_t readLink(const QByteArray &folder, const QByteArray &part, QByteArray &target) const
    {
        return inStart(folder)
            ? ::readlinkat(m_start.descriptor(), part.constData(), target.data(),
                           size_t(target.size()))
            : ::readlink(joined(folder, part).constData(), target.data(), size_t(target.size()));
    }

private:
    const OpenFolder &m_start;
};

// Opens the file's folder for the operation, unless it is open already; `error` is the
// errno of an OpenFailed.
Result openStart(const FolderFile &file, int &error)
{
    error = file.folder().open();
    if (error == 0 && !file.folder().readable())
        error = EACCES;
    return error == 0 ? Result::ok() : openFailed(file, error);
}

// Follows the links at the file's name, and every link on the way they lead, taking only
// the process's own user's links and those of the owner of the folder each is in. With
// Links::Replace the name itself is never followed.
// `error` is the errno of an OpenFailed.
Result locate(const FolderFile &file, TextFile::Links links, Location &at, int &error)
{
    error = 0;
    QByteArray folder = file.folder().resolved();
    const QByteArray name = QFile::encodeName(file.name());
    if (links == TextFile::Links::Replace) {
        at = {folder, name, std::nullopt};
        return Result::ok();
    }
    const Walk walk(file);
    QByteArrayList pending{name};
    int hops = 0;
    while (!pending.isEmpty()) {
        const QByteArray part = pending.takeFirst();
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            folder = parentOf(folder);
            continue;
        }
        struct stat info {};
        if (walk.lookUp(folder, part, info) != 0) {
            if (errno == ENOENT && pending.isEmpty()) {
                at = {folder, part, std::nullopt}; // to be made there
                return Result::ok();
            }
            error = errno;
            return openFailed(file, error);
        }
        if (!S_ISLNK(info.st_mode)) {
            if (pending.isEmpty()) {
                at = {folder, part, info};
                return Result::ok();
            }
            folder = joined(folder, part);
            continue;
        }
        uid_t folderOwner = 0;
        if (!walk.ownerOf(folder, folderOwner) || !OpenFolder::ownedHere(info.st_uid, folderOwner))
            return Result::linkNotOwned(file.path());
        if (++hops > 40) {
            error = ELOOP;
            return openFailed(file, error);
        }
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = walk.readLink(folder, part, target);
        if (size < 0 || size >= target.size()) {
            error = size < 0 ? errno : ENAMETOOLONG;
            return openFailed(file, error);
        }
        target.truncate(size);
        if (target.startsWith('/'))
            folder = "/";
        pending = target.split('/') + pending;
    }
    // The links ended at a folder.
    return Result::notRegularFile(file.path());
}

// Opens the folder the file is in once its links are followed: the kept folder itself
// where they stay in it, else the one they lead to, whose path is followed again once it
// is open, so that a link swapped in on the way while it was being opened, leading
// elsewhere now, is refused. `error` is the errno of an OpenFailed.
Result openFolder(const FolderFile &file, TextFile::Links links, Location &at, WorkFolder &folder,
                  int &error)
{
    if (Result opened = openStart(file, error); !opened)
        return opened;
    if (Result located = locate(file, links, at, error); !located)
        return located;
    if (Walk(file).inStart(at.folder)) {
        folder = WorkFolder(file.folder().descriptor());
        return Result::ok();
    }
    Posix::Descriptor elsewhere(::open(at.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!elsewhere.isOpen()) {
        error = errno;
        return openFailed(file, error);
    }
    Location again;
    if (Result located = locate(file, links, again, error); !located)
        return located;
    struct stat opened {};
    struct stat named {};
    error = ELOOP;
    if (again.folder != at.folder || again.name != at.name || ::fstat(elsewhere.get(), &opened) != 0
        || ::lstat(again.folder.constData(), &named) != 0 || !Posix::sameFile(opened, named))
        return openFailed(file, error);
    // Where the folder opened really is: a link swapped in further up and out again
    // between the looks would show only here.
    if (const std::optional<QByteArray> real = Posix::whereIs(elsewhere.get());
        real && *real != at.folder)
        return openFailed(file, error);
    error = 0;
    at.found = again.found;
    folder = WorkFolder(std::move(elsewhere));
    return Result::ok();
}

Result openFolder(const FolderFile &file, TextFile::Links links, Location &at, WorkFolder &folder)
{
    int error = 0;
    return openFolder(file, links, at, folder, error);
}

bool isWithin(const QByteArray &folder, const QByteArray &outer)
{
    return folder == outer || folder.startsWith(outer.endsWith('/') ? outer : outer + '/');
}

// The folder a replace writes in under Links::FollowOwnElsewhere: the one the user's own
// links lead to, when they end at a regular file or at nothing in a folder outside the
// name's own; the name's own folder otherwise, where the link is replaced. Which folder it
// is is told by the open descriptor, so a link swapped in later cannot lead into it.
Result openFolderElsewhere(const FolderFile &file, const QStringList &keptOut,
                           TextFile::Links &links, Location &at, WorkFolder &folder)
{
    int error = 0;
    if (Result opened = openStart(file, error); !opened)
        return opened;
    QByteArrayList outside{file.folder().resolved()};
    for (const QString &kept : keptOut) {
        if (char *real = ::realpath(QFile::encodeName(kept).constData(), nullptr)) {
            outside.append(QByteArray(real));
            std::free(real);
        }
    }
    Result followed = openFolder(file, TextFile::Links::FollowOwn, at, folder, error);
    if (followed) {
        struct stat info {};
        const bool nothing =
            ::fstatat(folder.get(), at.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0
            && errno == ENOENT;
        const bool elsewhere =
            std::none_of(outside.begin(), outside.end(),
                         [&](const QByteArray &kept) { return isWithin(at.folder, kept); });
        if (elsewhere && (nothing || S_ISREG(info.st_mode))) {
            links = TextFile::Links::FollowOwn;
            return followed;
        }
    } else if (followed.code() != Result::Code::LinkNotOwned
               && followed.code() != Result::Code::NotRegularFile && error != ELOOP) {
        // A folder on the way that is not there, or not to be entered: the link stays.
        return followed;
    }
    folder = WorkFolder();
    links = TextFile::Links::Replace;
    return openFolder(file, links, at, folder);
}

// A regular file open for one operation, and where it is.
struct Opened {
    Descriptor fd;
    struct stat info {};
    Location at;
    WorkFolder folder;
    bool created = false;
};

// Opens without waiting: a FIFO or a device is refused on a look-up before the open, and
// on the descriptor after it in case one took the file's place in between. With
// Create::IfMissing a missing file is made, and is the folder owner's.
ResultOf<Opened> openInFolder(const FolderFile &file, int flags, TextFile::Create create)
{
    Opened opened;
    if (Result found = openFolder(file, TextFile::Links::FollowOwn, opened.at, opened.folder);
        !found)
        return found;
    const int folder = opened.folder.get();
    const char *const name = opened.at.name.constData();
    struct stat &info = opened.info;
    // What the walk found at the name in the folder now open: in a kept folder, the walk's
    // own look; in one the links led to, the look again once it is open.
    if (const std::optional<struct stat> &found = opened.at.found;
        found && !S_ISREG(found->st_mode) && !S_ISLNK(found->st_mode))
        return Result::notRegularFile(file.path());
    // A link at the name now came after the look-up and is not followed.
    auto openAt = [&](int extra) {
        int fd;
        do
            fd = ::openat(folder, name,
                          flags | extra | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        while (fd < 0 && errno == EINTR);
        return fd;
    };
    int fd = -1;
    if (create == TextFile::Create::IfMissing) {
        fd = openAt(O_CREAT | O_EXCL);
        opened.created = fd >= 0;
        if (fd < 0 && errno != EEXIST)
            return openFailed(file, errno);
    }
    if (fd < 0)
        fd = openAt(0);
    if (fd < 0)
        return openFailed(file, errno);
    opened.fd.reset(fd);
    if (::fstat(fd, &info) != 0)
        return openFailed(file, errno);
    if (!S_ISREG(info.st_mode))
        return Result::notRegularFile(file.path());
    if (opened.created)
        Posix::giveToFolderOwner(fd, folder);
    return opened;
}

// Reads up to `limit` bytes (the whole file with no limit) into `bytes`. The reads go
// straight into the array, sized for the file as it was when opened: a file of tens of
// megabytes is one read, with no copy through a small buffer.
bool readUpTo(int fd, qint64 limit, qint64 sizeHint, QByteArray &bytes, int &error)
{
    constexpr qint64 Least = 65536;
    // One byte more than the file had: its end is then found without a larger array.
    qint64 capacity = std::max<qint64>(sizeHint, 0) + 1;
    if (limit >= 0)
        capacity = std::min(capacity, limit);
    bytes.resize(capacity);
    qint64 size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (limit >= 0 && size >= limit)
                break;
            // Larger than it was when opened: it grows, or its system gives no size.
            const qint64 larger = std::max(size * 2, Least);
            bytes.resize(limit >= 0 ? std::min(larger, limit) : larger);
        }
        const ssize_t got = ::read(fd, bytes.data() + size, size_t(bytes.size() - size));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            bytes.clear();
            return false;
        }
        if (got == 0)
            break;
        size += got;
    }
    bytes.truncate(size);
    return true;
}

// Whether what is left to read of the file is exactly `expected`, read a piece at a time
// against it: the file is never copied whole. `error` is the errno of a failed read.
bool holdsRest(int fd, QByteArrayView expected, bool &same, int &error)
{
    char buffer[65536];
    qsizetype offset = 0;
    same = false;
    for (;;) {
        // One byte more than is left tells a file that ends there from one that goes on.
        const qsizetype wanted =
            std::min<qsizetype>(qsizetype(sizeof buffer), expected.size() - offset + 1);
        const ssize_t got = ::read(fd, buffer, size_t(wanted));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        if (got == 0) {
            same = offset == expected.size();
            return true;
        }
        if (got > expected.size() - offset
            || std::memcmp(buffer, expected.data() + offset, size_t(got)) != 0)
            return true;
        offset += got;
    }
}

ResultOf<TextFile::Start> readFile(const FolderFile &file, qint64 maxBytes, bool cutAtLimit)
{
    const QString &path = file.path();
    ResultOf<Opened> opened = openInFolder(file, O_RDONLY, TextFile::Create::No);
    if (!opened)
        return opened.result();
    const Descriptor &fd = opened->fd;
    const struct stat &info = opened->info;
    int error = 0;
    if (!cutAtLimit && maxBytes >= 0 && info.st_size > maxBytes)
        return Result::tooLarge(path);
    // One byte past the limit tells a file that ends there from one that goes on.
    const qint64 limit = maxBytes < 0 ? -1 : maxBytes + 1;
    TextFile::Start read;
    if (!readUpTo(fd.get(), limit, info.st_size, read.bytes, error))
        return Result::failure(Result::Code::ReadFailed, Posix::reason(error), path);
    if (maxBytes >= 0 && read.bytes.size() > maxBytes) {
        // It grew while being read.
        if (!cutAtLimit)
            return Result::tooLarge(path);
        read.bytes.truncate(maxBytes);
        read.whole = false;
    }
    return read;
}

QByteArray randomSuffix()
{
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(RandomLength, Qt::Uninitialized);
    for (char &c : suffix)
        c = Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
    return suffix;
}

// The new file gets what the old one had, so that the replace changes no one's access: an
// owner or group the process may not give is left as the process's own, and attributes it
// may not set (security.*, trusted.*) are the system's own business.
void keepAccess(int fd, const QByteArray &oldPath, const struct stat &old)
{
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)!::fchown(fd, uid_t(-1), old.st_gid);
    }
    constexpr QByteArrayView AccessAcl = "system.posix_acl_access";
    bool hadAcl = false;
    const ssize_t listed = ::llistxattr(oldPath.constData(), nullptr, 0);
    QByteArray names(std::max<ssize_t>(listed, 0), Qt::Uninitialized);
    const ssize_t size =
        listed > 0 ? ::llistxattr(oldPath.constData(), names.data(), size_t(names.size())) : 0;
    for (const QByteArray &name : names.left(std::max<ssize_t>(size, 0)).split('\0')) {
        const bool acl = name == AccessAcl;
        if (!acl && !name.startsWith("user."))
            continue;
        const ssize_t valueSize = ::lgetxattr(oldPath.constData(), name.constData(), nullptr, 0);
        QByteArray value(std::max<ssize_t>(valueSize, 0), Qt::Uninitialized);
        const ssize_t got = valueSize > 0
            ? ::lgetxattr(oldPath.constData(), name.constData(), value.data(), size_t(value.size()))
            : valueSize;
        if (got >= 0 && ::fsetxattr(fd, name.constData(), value.constData(), size_t(got), 0) == 0)
            hadAcl = hadAcl || acl;
    }
    // A default ACL of the folder gave the new file entries the old one did not have.
    if (!hadAcl)
        (void)::fremovexattr(fd, AccessAcl.data());
    // Last: a change of owner clears the set-user-ID and set-group-ID bits, and the mode's
    // group bits are the copied ACL's mask, which they then keep.
    (void)!::fchmod(fd, old.st_mode & 07777);
}

} // namespace

ResultOf<TextFile::OpenedFile> TextFile::openRegular(const FolderFile &file, int flags,
                                                     Create create)
{
    ResultOf<Opened> opened = openInFolder(file, flags, create);
    if (!opened)
        return opened.result();
    return OpenedFile{std::move(opened->fd), opened->created};
}

ResultOf<QByteArray> TextFile::read(const FolderFile &file, qint64 maxBytes)
{
    ResultOf<Start> read = readFile(file, maxBytes, false);
    if (!read)
        return read.result();
    return std::move(read->bytes);
}

ResultOf<TextFile::Start> TextFile::readStart(const FolderFile &file, qint64 maxBytes)
{
    return readFile(file, maxBytes, true);
}

ResultOf<bool> TextFile::holds(const FolderFile &file, QByteArrayView expected, qint64 maxBytes)
{
    const QString &path = file.path();
    ResultOf<Opened> opened = openInFolder(file, O_RDONLY, Create::No);
    if (!opened)
        return opened.result();
    if (maxBytes >= 0 && opened->info.st_size > maxBytes)
        return Result::tooLarge(path);
    bool same = false;
    int error = 0;
    if (!holdsRest(opened->fd.get(), expected, same, error))
        return Result::failure(Result::Code::ReadFailed, Posix::reason(error), path);
    return same;
}

QByteArray TextFile::temporaryPrefix(const QByteArray &fileName)
{
    return '.' + fileName.left(LongestNamePart) + TemporaryMarker;
}

bool TextFile::isTemporaryName(QStringView name)
{
    return name.startsWith(u'.') && name.contains(QLatin1StringView(TemporaryMarker));
}

Result TextFile::replace(const FolderFile &file, QByteArrayView bytes,
                         std::optional<QByteArrayView> expected, Links links,
                         const QStringList &keptOut)
{
    return replace(file, QList<QByteArrayView>{bytes}, expected, links, keptOut);
}

Result TextFile::replace(const FolderFile &file, const QList<QByteArrayView> &pieces,
                         std::optional<QByteArrayView> expected, Links links,
                         const QStringList &keptOut)
{
    ignoreFileSizeSignal();
    const QString &path = file.path();
    Location at;
    WorkFolder folder;
    if (Result opened = links == Links::FollowOwnElsewhere
            ? openFolderElsewhere(file, keptOut, links, at, folder)
            : openFolder(file, links, at, folder);
        !opened)
        return opened;
    const int dir = folder.get();
    const char *const name = at.name.constData();

    struct stat old {};
    bool existed = true;
    if (::fstatat(dir, name, &old, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return Result::failure(Result::Code::OpenFailed, Posix::reason(errno), path);
        existed = false;
    } else if (S_ISLNK(old.st_mode)) {
        // Only what Links::Replace asks for: otherwise a link came after the look-up.
        if (links != Links::Replace)
            return Result::failure(Result::Code::OpenFailed, Posix::reason(ELOOP), path);
        existed = false;
    } else if (!S_ISREG(old.st_mode)) {
        return Result::notRegularFile(path);
    } else if (::faccessat(dir, name, W_OK, 0) != 0) {
        // Made read-only by its owner: not to be replaced, though the folder would allow it.
        return Result::failure(Result::Code::OpenFailed, Posix::reason(errno), path);
    }

    const QByteArray prefix = temporaryPrefix(at.name);
    Descriptor fd;
    QByteArray temporary;
    for (int attempt = 0; attempt < 100 && !fd.isOpen(); ++attempt) {
        temporary = prefix + randomSuffix();
        // Private until it has the old file's access: others may watch the folder for new
        // files. A new file only gets what the umask leaves, as any file the program makes.
        const int opened =
            ::openat(dir, temporary.constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, existed ? 0600 : 0666);
        if (opened >= 0)
            fd.reset(opened);
        else if (errno != EEXIST && errno != EINTR)
            return Result::failure(Result::Code::OpenFailed, Posix::reason(errno), path);
    }
    if (!fd.isOpen())
        return Result::failure(Result::Code::OpenFailed, Posix::reason(EEXIST), path);

    auto fail = [&](Result::Code code, int error) {
        fd.reset();
        ::unlinkat(dir, temporary.constData(), 0);
        return Result::failure(code, Posix::reason(error), path);
    };

    if (existed)
        keepAccess(fd.get(), joined(at.folder, at.name), old);
    else
        Posix::giveToFolderOwner(fd.get(), dir);
    for (QByteArrayView piece : pieces) {
        if (const int error = Posix::writeAll(fd.get(), piece))
            return fail(Result::Code::WriteFailed, error);
    }
    if (::fsync(fd.get()) != 0)
        return fail(Result::Code::WriteFailed, errno);
    if (!fd.close())
        return fail(Result::Code::WriteFailed, errno);

    if (expected) {
        // The last look before the replace: a program that takes no lock (an editor) has
        // only the time of one rename left to change the file unseen.
        const ResultOf<bool> current = holds(file, *expected, expected->size());
        if (!current || !*current) {
            ::unlinkat(dir, temporary.constData(), 0);
            struct stat now {};
            const bool gone =
                ::fstatat(dir, name, &now, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
            if (current || gone || current.code() == Result::Code::TooLarge)
                return Result::failure(Result::Code::ChangedOnDisk, {}, path);
            return Result::failure(current.code(), current.reason(), path);
        }
    }

    if (::renameat(dir, temporary.constData(), dir, name) != 0)
        return fail(Result::Code::WriteFailed, errno);
    // The rename itself is on disk once the folder is; a failure here changes nothing the
    // user could act on.
    (void)::fsync(dir);
    return Result::ok();
}

Result TextFile::append(const FolderFile &file, QByteArrayView bytes, qint64 maxBytes)
{
    ignoreFileSizeSignal();
    const QString &path = file.path();
    ResultOf<Opened> opened = openInFolder(file, O_WRONLY | O_APPEND, Create::IfMissing);
    if (!opened)
        return opened.result();
    Descriptor &fd = opened->fd;
    const bool created = opened->created;
    const int folder = opened->folder.get();
    const QByteArray &name = opened->at.name;
    // The size the open's own look found, right before the write.
    const qint64 oldSize = opened->info.st_size;
    int error = 0;

    // Anything that went wrong leaves the file as it was: no half line, and no new file.
    auto undo = [&] {
        // Should the cut-back fail too, the write's own failure is still what is reported.
        (void)!::ftruncate(fd.get(), oldSize);
        fd.reset();
        if (created)
            ::unlinkat(folder, name.constData(), 0);
    };

    if (maxBytes >= 0 && oldSize + bytes.size() > maxBytes) {
        undo();
        return Result::tooLarge(path);
    }
    if ((error = Posix::writeAll(fd.get(), bytes)) != 0) {
        undo();
        return Result::failure(Result::Code::WriteFailed, Posix::reason(error), path);
    }
    if (::fsync(fd.get()) != 0) {
        error = errno;
        undo();
        return Result::failure(Result::Code::WriteFailed, Posix::reason(error), path);
    }
    // A network file system may report a failed write only at the close, when the bytes
    // can no longer be taken back; it is reported all the same.
    if (!fd.close())
        return Result::failure(Result::Code::WriteFailed, Posix::reason(errno), path);
    // A new file's name is on disk once its folder is.
    if (created)
        (void)::fsync(folder);
    return Result::ok();
}

void TextFile::remove(const FolderFile &file)
{
    Location at;
    WorkFolder folder;
    if (openFolder(file, Links::FollowOwn, at, folder))
        ::unlinkat(folder.get(), at.name.constData(), 0);
}

void TextFile::removeLeftovers(const FolderFile &file)
{
    Location at;
    WorkFolder folder;
    if (!openFolder(file, Links::FollowOwn, at, folder))
        return;
    const QByteArray prefix = temporaryPrefix(at.name);
    // A description of its own: a dup of a kept folder's descriptor would share where the
    // last listing ended.
    const int listed = ::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.size() != prefix.size() + RandomLength || !name.startsWith(prefix))
            continue;
        struct stat info {};
        // Only what a replace makes: a regular file, never a link or a folder.
        if (::fstatat(folder.get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(info.st_mode))
            ::unlinkat(folder.get(), entry->d_name, 0);
    }
    ::closedir(dir);
}
