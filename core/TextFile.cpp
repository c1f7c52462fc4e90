#include "TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QByteArrayView temporaryMarker = ".kaopita-tmp-";
constexpr int randomLength = 6;
// A long name is cut so that the temporary file's name still fits in NAME_MAX.
constexpr qsizetype longestNamePart = 200;

// Past a file-size limit (ulimit -f, a quota) the kernel would end the process with
// SIGXFSZ part way through a write, leaving half a line; ignored, the write fails with
// EFBIG instead and is cut back and reported like a full disk.
void ignoreFileSizeSignal()
{
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

QString systemReason(int error)
{
    return qt_error_string(error);
}

// A descriptor that closes itself.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    bool isOpen() const { return m_fd >= 0; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now and tells whether the close went well (a late write error shows here).
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd = -1;
};

// Opens without waiting: a FIFO or a device is refused on a look-up before the open, and
// on the descriptor after it in case one took the file's place in between. `error` is the
// open's errno when it failed.
Result openRegular(const QString &path, int flags, Descriptor &fd, struct stat &info,
                   int &error)
{
    error = 0;
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return Result::notRegularFile(path);
    int opened;
    do {
        opened = ::open(native.constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) {
        error = errno;
        return Result::failure(Result::Code::OpenFailed, systemReason(error), path);
    }
    fd.reset(opened);
    if (::fstat(fd.get(), &info) != 0) {
        error = errno;
        fd.reset();
        return Result::failure(Result::Code::OpenFailed, systemReason(error), path);
    }
    if (!S_ISREG(info.st_mode)) {
        fd.reset();
        return Result::notRegularFile(path);
    }
    return Result::ok();
}

// Every byte or the error that stopped it; a short write is retried so that the second
// attempt fails with the system's reason.
bool writeAll(int fd, QByteArrayView bytes, int &error)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        if (written == 0) {
            error = EIO;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Reads up to `limit` bytes (the whole file with no limit) into `bytes`.
bool readUpTo(int fd, qint64 limit, qint64 sizeHint, QByteArray &bytes, int &error)
{
    bytes.clear();
    if (sizeHint > 0)
        bytes.reserve(limit < 0 ? sizeHint : std::min(sizeHint, limit));
    char buffer[65536];
    for (;;) {
        qint64 wanted = qint64(sizeof buffer);
        if (limit >= 0)
            wanted = std::min(wanted, limit - bytes.size());
        if (wanted == 0)
            return true;
        const ssize_t got = ::read(fd, buffer, size_t(wanted));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        if (got == 0)
            return true;
        bytes.append(buffer, got);
    }
}

TextFile::ReadResult readFile(const QString &path, qint64 maxBytes, bool cutAtLimit)
{
    TextFile::ReadResult read;
    Descriptor fd;
    struct stat info {};
    int error = 0;
    read.result = openRegular(path, O_RDONLY, fd, info, error);
    if (!read.result)
        return read;
    if (!cutAtLimit && maxBytes >= 0 && info.st_size > maxBytes) {
        read.result = Result::tooLarge(path);
        return read;
    }
    // One byte past the limit tells a file that ends there from one that goes on.
    const qint64 limit = maxBytes < 0 ? -1 : maxBytes + 1;
    if (!readUpTo(fd.get(), limit, info.st_size, read.bytes, error)) {
        read.bytes.clear();
        read.result = Result::failure(Result::Code::ReadFailed, systemReason(error), path);
        return read;
    }
    if (maxBytes >= 0 && read.bytes.size() > maxBytes) {
        if (!cutAtLimit) {
            // It grew while being read.
            read.bytes.clear();
            read.result = Result::tooLarge(path);
            return read;
        }
        read.bytes.truncate(maxBytes);
        read.whole = false;
    }
    return read;
}

QByteArray randomSuffix()
{
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(randomLength, Qt::Uninitialized);
    for (char &c : suffix)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return suffix;
}

// The new file gets what the old one had; an owner or group the process may not give
// is left as the process's own.
void keepOwnerAndMode(int fd, const struct stat &old)
{
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)!::fchown(fd, uid_t(-1), old.st_gid);
    }
    // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
    (void)!::fchmod(fd, old.st_mode & 07777);
}

} // namespace

int TextFile::openRegular(const QString &path, int flags, Create create, bool &created,
                          Result &result)
{
    created = false;
    Descriptor fd;
    struct stat info {};
    int error = 0;
    if (create == Create::IfMissing) {
        result = ::openRegular(path, flags | O_CREAT | O_EXCL, fd, info, error);
        if (result) {
            created = true;
            return fd.release();
        }
        if (error != EEXIST)
            return -1;
    }
    result = ::openRegular(path, flags, fd, info, error);
    return fd.release();
}

TextFile::ReadResult TextFile::read(const QString &path, qint64 maxBytes)
{
    return readFile(path, maxBytes, false);
}

TextFile::ReadResult TextFile::readStart(const QString &path, qint64 maxBytes)
{
    return readFile(path, maxBytes, true);
}

QString TextFile::resolvedPath(const QString &path)
{
    QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // A link to a file not there yet: the file is made where the chain of links ends.
    QString target = path;
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops) {
        target = info.symLinkTarget();
        info = QFileInfo(target);
    }
    return target;
}

QByteArray TextFile::temporaryPrefix(const QByteArray &fileName)
{
    return '.' + fileName.left(longestNamePart) + temporaryMarker;
}

bool TextFile::isTemporaryName(QStringView name)
{
    return name.startsWith(u'.') && name.contains(QLatin1StringView(temporaryMarker));
}

Result TextFile::replace(const QString &path, QByteArrayView bytes,
                         std::optional<QByteArrayView> expected)
{
    ignoreFileSizeSignal();
    const QString target = resolvedPath(path);
    const QByteArray native = QFile::encodeName(target);

    struct stat old {};
    bool existed = true;
    if (::stat(native.constData(), &old) != 0) {
        if (errno != ENOENT)
            return Result::failure(Result::Code::OpenFailed, systemReason(errno), path);
        existed = false;
    } else if (!S_ISREG(old.st_mode)) {
        return Result::notRegularFile(path);
    } else if (::access(native.constData(), W_OK) != 0) {
        // Made read-only by its owner: not to be replaced, though the folder would allow it.
        return Result::failure(Result::Code::OpenFailed, systemReason(errno), path);
    }

    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : native.left(slash + 1);
    const QByteArray prefix = (slash < 0 ? QByteArray() : folder)
        + temporaryPrefix(native.mid(slash + 1));

    Descriptor fd;
    QByteArray temporary;
    for (int attempt = 0; attempt < 100 && !fd.isOpen(); ++attempt) {
        temporary = prefix + randomSuffix();
        const int opened = ::open(temporary.constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (opened >= 0)
            fd.reset(opened);
        else if (errno != EEXIST && errno != EINTR)
            return Result::failure(Result::Code::OpenFailed, systemReason(errno), path);
    }
    if (!fd.isOpen())
        return Result::failure(Result::Code::OpenFailed, systemReason(EEXIST), path);

    auto fail = [&](Result::Code code, int error) {
        fd.reset();
        ::unlink(temporary.constData());
        return Result::failure(code, systemReason(error), path);
    };

    if (existed)
        keepOwnerAndMode(fd.get(), old);
    int error = 0;
    if (!writeAll(fd.get(), bytes, error))
        return fail(Result::Code::WriteFailed, error);
    if (::fsync(fd.get()) != 0)
        return fail(Result::Code::WriteFailed, errno);
    if (!fd.close())
        return fail(Result::Code::WriteFailed, errno);

    if (expected) {
        // The last look before the replace: a program that takes no lock (an editor) has
        // only the time of one rename left to change the file unseen.
        const ReadResult current = read(target, expected->size());
        if (!current.result || current.bytes != *expected) {
            ::unlink(temporary.constData());
            struct stat now {};
            const bool gone = ::stat(native.constData(), &now) != 0 && errno == ENOENT;
            if (current.result || gone || current.result.code() == Result::Code::TooLarge)
                return Result::failure(Result::Code::ChangedOnDisk, {}, path);
            return Result::failure(current.result.code(), current.result.reason(), path);
        }
    }

    if (::rename(temporary.constData(), native.constData()) != 0)
        return fail(Result::Code::WriteFailed, errno);
    // The rename itself is on disk once the folder is; a failure here changes nothing the
    // user could act on.
    if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return Result::ok();
}

Result TextFile::append(const QString &path, QByteArrayView bytes, qint64 maxBytes)
{
    ignoreFileSizeSignal();
    bool created = false;
    Result opened;
    Descriptor fd(openRegular(path, O_WRONLY | O_APPEND, Create::IfMissing, created, opened));
    if (!opened)
        return opened;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return Result::failure(Result::Code::OpenFailed, systemReason(errno), path);
    const qint64 oldSize = info.st_size;
    int error = 0;

    // Anything that went wrong leaves the file as it was: no half line, and no new file.
    auto undo = [&] {
        // Should the cut-back fail too, the write's own failure is still what is reported.
        (void)!::ftruncate(fd.get(), oldSize);
        fd.reset();
        if (created)
            ::unlink(QFile::encodeName(path).constData());
    };

    if (maxBytes >= 0 && oldSize + bytes.size() > maxBytes) {
        undo();
        return Result::tooLarge(path);
    }
    if (!writeAll(fd.get(), bytes, error)) {
        undo();
        return Result::failure(Result::Code::WriteFailed, systemReason(error), path);
    }
    // A network file system may report a failed write only at the close, when the bytes
    // can no longer be taken back; it is reported all the same.
    if (!fd.close())
        return Result::failure(Result::Code::WriteFailed, systemReason(errno), path);
    return Result::ok();
}

void TextFile::removeLeftovers(const QString &path)
{
    const QByteArray native = QFile::encodeName(resolvedPath(path));
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : native.left(slash + 1);
    const QByteArray prefix = temporaryPrefix(native.mid(slash + 1));
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.size() != prefix.size() + randomLength || !name.startsWith(prefix))
            continue;
        const QByteArray full = (slash < 0 ? QByteArray() : folder) + name.toByteArray();
        struct stat info {};
        // Only what a replace makes: a regular file, never a link or a folder.
        if (::lstat(full.constData(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(full.constData());
    }
    ::closedir(dir);
}
