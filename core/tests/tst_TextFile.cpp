/*
 * Runs TextFile's reading, replacing, appending and cleanup on real files, with a temporary folder
 * made anew for each run of a test so that nothing on disk is shared. A typical test puts files,
 * links or folders in place, calls one operation and then compares the result code, the bytes and
 * the names left in the folder. Failures are provoked for real: a file size limit plays the full
 * disk, a forked child runs with chosen system calls trapped, and a second thread renames links
 * while the operation runs. Tests that cannot do without root skip themselves for other users.
 * Methods ending in _data fill the table of rows, and the method of the same name without the
 * suffix is then run once for each row.
 */
#include "TextFile.h"

#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "NonRegularFiles.h"
#include "ResultChecks.h"
#include "SyscallTrap.h"
#include "UnprivilegedUser.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The usual content before an operation: 18 bytes in two lines. The CRLF line ends are there so
// that a conversion of line ends would show up as a difference.
const QByteArray oldBytes("old line\r\nsecond\r\n");

// The id has to differ from the process's own and from that of the folder's owner, because a link
// is refused in these tests when it belongs to neither of them.
constexpr uid_t otherUser = 65534;
// The owner of a program folder that root starts the program in.
constexpr uid_t folderOwner = 60001;

// A folder that folderOwner owns, to be used by root.
bool giveFolderAway(const QTemporaryDir &dir)
{
    // Giving a folder to another user takes root's rights, so the tests check geteuid() before
    // they call this.
    return ::chown(QFile::encodeName(dir.path()).constData(), folderOwner, folderOwner) == 0;
}

// The defaults, -1 turned into the unsigned id types, stand for an owner that could not be found.
// A missing file therefore compares unequal to the owners the tests expect.
struct Owner {
    uid_t uid = uid_t(-1);
    gid_t gid = gid_t(-1);
    friend bool operator==(const Owner &, const Owner &) = default;
};
// Because of lstat, the answer for a link is the owner of the link itself and not of the file it
// names.
Owner ownerOf(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_uid, info.st_gid};
}
// QCOMPARE finds this function by argument-dependent lookup to print the two values of a mismatch,
// so it has to stay in the same namespace as Owner.
char *toString(const Owner &owner)
{
    return QTest::toString(u"%1:%2"_s.arg(owner.uid).arg(owner.gid));
}

// OpenToLock is handled in the switch of newFile_inAFolderOfAnotherUser_isTheirs. The other tests
// and runTrapped choose between two values with a conditional, so a row with OpenToLock added
// there would silently run an append or a replace.
enum class Operation { Replace, Append, OpenToLock };
// What makes the file readable to whom.
enum class Access { UserAttribute, AccessAcl, FolderDefaultAcl };
// The link another user left on the way to the file.
enum class Planted { LinkToFile, DanglingLink, OwnLinkThenTheirs };
// What a replace of the settings file does with a link at its name.
enum class SettingsLink { Replaced, WrittenThrough, Refused };

// Runs the operation in a child whose system calls `trapped` fail with `error` (0: the
// child is ended at the first of them). The child's exit status: 0 when the operation
// reported a write failure, 1 when it reported success, 2 for any other outcome.
int runTrapped(Operation operation, const QString &path, std::initializer_list<long> trapped,
               int error)
{
    // The trap is set in a child, so the test process keeps its own system calls and can look at
    // what the child left on disk.
    const pid_t child = fork();
    if (child < 0)
        return -1;
    // With the umask cleared, a new file gets exactly the mode passed when it is created.
    // Otherwise the umask of whoever runs the tests could hide a mode that is too open.
    if (child == 0) {
        ::umask(0);
        // Status 3 is kept apart from the outcomes of the operation: it says the trap could not be
        // set, and the callers skip the test on it.
        if (!trapSyscalls(trapped, error))
            _exit(3);
        const Result result = operation == Operation::Replace ? TextFile::replace(path, "new\r\n")
                                                              : TextFile::append(path, "new\r\n");
        // Leaving by _exit skips the exit handlers and buffered output copied from the parent,
        // which would otherwise run or be written twice.
        _exit(result ? 1 : result.code() == Result::Code::WriteFailed ? 0 : 2);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    // An end by a signal is moved above 128, clear of the statuses 0 to 3. SIGSYS, which is 31 on
    // common Linux platforms, comes back as 159.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

QByteArray attribute(const QString &path, const char *name)
{
    QByteArray value(4096, Qt::Uninitialized);
    const ssize_t size =
        ::lgetxattr(QFile::encodeName(path).constData(), name, value.data(), size_t(value.size()));
    // The buffer is uninitialized past the bytes the call filled in, so it has to be cut to the
    // returned size.
    return size < 0 ? QByteArray("<none>") : value.left(size);
}

// A POSIX ACL as the kernel keeps it in an attribute: version 2, then (tag, permissions,
// id) for each entry, in the order of the tags.
QByteArray aclAttribute(std::initializer_list<std::tuple<quint16, quint16, quint32>> entries)
{
    QByteArray bytes;
    // The number of bytes added follows from the type of the argument, so a value passed with
    // another integer type would shift everything after it. A list of five entries comes to 4 + 5
    // * 8 = 44 bytes.
    auto put = [&bytes](auto value) {
        bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
    };
    put(quint32(2));
    for (const auto &[tag, permissions, id] : entries) {
        put(tag);
        put(permissions);
        put(id);
    }
    return bytes;
}
// The entries must be listed in rising order of these tags, or the kernel refuses the list. That
// is why the tests write the named user between the owner and the group, and the mask before the
// others.
constexpr quint16 aclUserObj = 0x01, aclUser = 0x02, aclGroupObj = 0x04, aclMask = 0x10,
                  aclOther = 0x20;
// Fills the id field of entries that name nobody. In the lists below just the aclUser entry
// carries a real id.
constexpr quint32 aclNoId = 0xFFFFFFFF;

} // namespace

// QFETCH and addColumn pass values through QVariant, which needs the enums known as metatypes. The
// macro specializes a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Access)
Q_DECLARE_METATYPE(Planted)
Q_DECLARE_METATYPE(SettingsLink)

class tst_TextFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the private slots in the order they are declared here and pairs a test with
    // its rows by name alone. Renaming a test without its _data method leaves it without rows.
    void read_givesBytesUnchanged();
    void read_missingFile_failsWithReason();
    void read_fileOfNoKnownSize_readWhole();
    void holds_comparesEveryByte_data();
    void holds_comparesEveryByte();
    void replace_writesWholeFile_data();
    void replace_writesWholeFile();
    void replace_diskFull_leavesOldFile();
    void replace_readOnlyFolder_leavesOldFile();
    void append_addsBytesAtEnd_data();
    void append_addsBytesAtEnd();
    void append_diskFull_cutsBack_data();
    void append_diskFull_cutsBack();
    void append_readOnlyFile_leavesFile();
    void everyOperation_onNonRegularFile_refusedAndLeftAlone_data();
    void everyOperation_onNonRegularFile_refusedAndLeftAlone();
    void sizeLimits_data();
    void sizeLimits();
    void replace_keepsOwnerGroupAndMode();
    void replace_throughLink_replacesTheFileAndKeepsTheLink();
    void replace_fileChangedBeforeRename_refused_data();
    void replace_fileChangedBeforeRename_refused();
    void replace_killedMidWrite_leavesOnlyWhatCleanupRemoves();
    void removeLeftovers_removesOnlyTheProgramsOwn();
    void replace_temporaryFilePrivateFromItsCreation();
    void replace_keepsWhoMayReadTheFile_data();
    void replace_keepsWhoMayReadTheFile();
    void writes_syncedBeforeTheyCountAsDone_data();
    void writes_syncedBeforeTheyCountAsDone();
    void replace_settingsLink_replacedNotFollowed_data();
    void replace_settingsLink_replacedNotFollowed();
    void writes_linkOfAnotherUser_refused_data();
    void writes_linkOfAnotherUser_refused();
    void writes_linkSwappedInWhileOpening_losesTheRace_data();
    void writes_linkSwappedInWhileOpening_losesTheRace();
    void newFile_inAFolderOfAnotherUser_isTheirs_data();
    void newFile_inAFolderOfAnotherUser_isTheirs();
    void writes_linkOfTheFolderOwner_followed_data();
    void writes_linkOfTheFolderOwner_followed();
    void append_linkRenamedOverTheNameMeanwhile_neverFollowed();
    void replace_settingsFileLinks_data();
    void replace_settingsFileLinks();
};

void tst_TextFile::read_givesBytesUnchanged()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.txt"_s);
    // The length is given because the bytes hold a NUL: without it the array would end there,
    // after four of the seven bytes. The first byte is not valid UTF-8 where it stands, so a
    // detour through text would change the content.
    const QByteArray bytes("\x8A\xE7\r\n\0\xFF\n", 7);
    writeBytes(path, bytes);
    const ResultOf<QByteArray> read = TextFile::read(path);
    QVERIFY_RESULT(read);
    QCOMPARE(*read, bytes);
}

void tst_TextFile::read_missingFile_failsWithReason()
{
    QTemporaryDir dir;
    const ResultOf<QByteArray> read = TextFile::read(dir.filePath(u"missing.txt"_s));
    // A missing file has to come back as an error and not as empty bytes, or a caller could not
    // tell it from an empty file.
    QCOMPARE(read.code(), Result::Code::OpenFailed);
    QVERIFY(!read.reason().isEmpty());
}

void tst_TextFile::read_fileOfNoKnownSize_readWhole()
{
    // The system's own files give a size of 0 and still hold bytes: what is read goes on
    // past the size the file had when it was opened.
    const QString path = u"/proc/%1/status"_s.arg(::getpid());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Makes sure of the premise: if the system gave a real size here, the test would say nothing
    // about reading past the size.
    QCOMPARE(QFileInfo(path).size(), 0);
    // The comparison stops at 16 bytes because they lie within the line with the process name.
    // Later lines, such as memory use, can change between the two reads.
    const QByteArray start = file.readAll().left(16); // "Name:\ttst_TextFile"
    const ResultOf<QByteArray> read = TextFile::read(path);
    QVERIFY_RESULT(read);
    QVERIFY2(read->size() > 100 && read->startsWith(start), read->left(100).constData());
}

void tst_TextFile::holds_comparesEveryByte_data()
{
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("holds");

    // Longer than one piece of the compare, and a whole number of them.
    const QByteArray big = QByteArray(qsizetype(4) * 65536, 'a');
    // The two arrays of 262144 bytes differ in their very last byte, so a compare that left out
    // the final piece would take them for equal.
    QByteArray lastByteOther = big;
    lastByteOther.back() = 'b';
    QTest::newRow("the same bytes") << oldBytes << oldBytes << true;
    QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
    QTest::newRow("the same, pieces long") << big << big << true;
    QTest::newRow("one byte more on disk") << oldBytes + 'x' << oldBytes << false;
    // The expected bytes end exactly where a piece ends. A compare that stopped there without
    // looking for the end of the file would miss the extra byte.
    QTest::newRow("one byte more on disk, pieces long") << big + 'x' << big << false;
    QTest::newRow("one byte less on disk") << oldBytes.chopped(1) << oldBytes << false;
    QTest::newRow("empty on disk") << QByteArray() << oldBytes << false;
    QTest::newRow("the same length, the first byte other")
        << "Old line\r\nsecond\r\n"_ba << oldBytes << false;
    QTest::newRow("the same length, the last byte of the last piece other")
        << lastByteOther << big << false;
}

void tst_TextFile::holds_comparesEveryByte()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(QByteArray, expected);
    QFETCH(bool, holds);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeBytes(path, onDisk);
    const ResultOf<bool> held = TextFile::holds(path, expected);
    QVERIFY_RESULT(held);
    // The limit used next is one byte less than the file holds: 17 for the 18 bytes of oldBytes,
    // which must give TooLarge. For an empty file it comes to -1, and there the expected code is
    // Ok.
    QCOMPARE(*held, holds);
    // Past the limit it is not read at all; a missing file is no match but a failure.
    QCOMPARE(TextFile::holds(path, expected, onDisk.size() - 1).code(),
             onDisk.isEmpty() ? Result::Code::Ok : Result::Code::TooLarge);
    QCOMPARE(TextFile::holds(dir.filePath(u"missing"_s), expected).code(),
             Result::Code::OpenFailed);
}

void tst_TextFile::replace_writesWholeFile_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("newFile") << false;
    QTest::newRow("existingFile") << true;
}

void tst_TextFile::replace_writesWholeFile()
{
    QFETCH(bool, existing);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"kaopita.ini"_s);
    // The old content is 36 bytes and the new one 5, so any old bytes left behind the new ones
    // would show up in the comparison.
    if (existing)
        writeBytes(path, oldBytes + oldBytes);
    QVERIFY_RESULT(TextFile::replace(path, "new\r\n"));
    QCOMPARE(readBytes(path), QByteArray("new\r\n"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"kaopita.ini"_s});
}

void tst_TextFile::replace_diskFull_leavesOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"kaopita.ini"_s);
    writeBytes(path, oldBytes);
    Result result;
    {
        // Of the 100 bytes 4 fit, so the write fails part way and not at its start. The inner
        // block ends the limit as soon as the operation has returned, before the test goes on to
        // its checks.
        const FileSizeLimit limit(4);
        result = TextFile::replace(path, QByteArray(100, 'x'));
    }
    QCOMPARE(result.code(), Result::Code::WriteFailed);
    QVERIFY(!result.reason().isEmpty());
    QCOMPARE(readBytes(path), oldBytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"kaopita.ini"_s});
}

void tst_TextFile::replace_readOnlyFolder_leavesOldFile()
{
    // Declared before the temporary folder for two reasons: the folder is then made as this user,
    // and, as locals are destroyed in reverse order, it is also removed while this user is still
    // in force.
    const UnprivilegedUser user;
    QVERIFY2(user, "root ignores folder permissions, so the folder cannot be made read-only");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"kaopita.ini"_s);
    writeBytes(path, oldBytes);
    // Without write permission no new name can be made in the folder, so the temporary file of the
    // replace cannot be created. Read and search permission stay, so the old file can still be
    // reached.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    const Result result = TextFile::replace(path, "new\r\n");
    // Write permission comes back before the first check, because a failing check returns from the
    // test at once and the temporary folder could then not be emptied and removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!result);
    QVERIFY(!result.reason().isEmpty());
    QCOMPARE(readBytes(path), oldBytes);
}

void tst_TextFile::append_addsBytesAtEnd_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("missingFile_created") << false;
    QTest::newRow("existingFile") << true;
}

void tst_TextFile::append_addsBytesAtEnd()
{
    QFETCH(bool, existing);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    if (existing)
        writeBytes(path, oldBytes);
    QVERIFY_RESULT(TextFile::append(path, "(^_^)\r\n"));
    QCOMPARE(readBytes(path), (existing ? oldBytes : QByteArray()) + "(^_^)\r\n");
}

void tst_TextFile::append_diskFull_cutsBack_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("room"); // bytes the file may still grow by

    QTest::newRow("fullAtFirstByte") << true << 0;
    QTest::newRow("fullPartWay") << true << 3;
    // The appended text is 7 bytes long, so with room for 6 the write gets as far as it can
    // without succeeding.
    QTest::newRow("fullOneByteShort") << true << 6;
    QTest::newRow("missingFile_fullAtFirstByte_notCreated") << false << 0;
    QTest::newRow("missingFile_fullPartWay_notCreated") << false << 3;
}

void tst_TextFile::append_diskFull_cutsBack()
{
    QFETCH(bool, existing);
    QFETCH(int, room);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    if (existing)
        writeBytes(path, oldBytes);
    const QByteArray before = existing ? oldBytes : QByteArray();

    Result result;
    {
        // For the row with room 3 the limit is 18 + 3 = 21 bytes: three of the seven new bytes
        // reach the file before the failure, and the append has to cut the file back to 18.
        const FileSizeLimit limit(rlim_t(before.size() + room));
        result = TextFile::append(path, "(^_^)\r\n");
    }
    QCOMPARE(result.code(), Result::Code::WriteFailed);
    QVERIFY2(!result.reason().isEmpty(), "the system's reason is passed on");
    // For a file that was missing before, an empty one is not good enough: the append has to
    // remove what it created. Comparing with the empty `before` would not express that, hence
    // NoFile.
    QCOMPARE(readBytes(path), existing ? before : NoFile);
}

void tst_TextFile::append_readOnlyFile_leavesFile()
{
    const UnprivilegedUser user;
    QVERIFY2(user, "root ignores file permissions, so the file cannot be made read-only");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeBytes(path, oldBytes);
    // The folder stays writable, so it is the file's own mode that stops the append, and it does
    // so at the open, before a byte is written. Read permission is kept for the check of the
    // content at the end.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    const Result result = TextFile::append(path, "(^_^)\r\n");
    QCOMPARE(result.code(), Result::Code::OpenFailed);
    QVERIFY(!result.reason().isEmpty());
    QCOMPARE(readBytes(path), oldBytes);
}

void tst_TextFile::everyOperation_onNonRegularFile_refusedAndLeftAlone_data()
{
    QTest::addColumn<NonRegularFile>("kind");
    addNonRegularFileRows();
}

void tst_TextFile::everyOperation_onNonRegularFile_refusedAndLeftAlone()
{
    QFETCH(NonRegularFile, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    makeNonRegularFile(path, kind);
    // A FIFO with no writer would hold an open that waits until the test times out.
    const Result results[] = {TextFile::read(path).result(), TextFile::readStart(path, 10).result(),
                              TextFile::replace(path, "new\r\n"),
                              TextFile::append(path, "new\r\n")};
    // The braces above evaluate their calls from left to right, so the reads came before the
    // writes and all four met the same object at the path.
    for (const Result &result : results) {
        QCOMPARE(result.code(), Result::Code::NotRegularFile);
        // No reason of the system's: the window words the code.
        QCOMPARE(result.reason(), QString());
        QCOMPARE(result.path(), path);
    }
    QVERIFY(isNonRegularFileIntact(path, kind));
    // QDir::System makes the listing include special files such as FIFOs, which QDir::Files would
    // leave out. An exact match of the names also shows that no temporary file stayed behind.
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"user.dat"_s});
}

void tst_TextFile::sizeLimits_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("readable");

    QTest::newRow("atLimit_read") << qint64(64) << qint64(64) << true;
    QTest::newRow("oneByteOver_tooLarge") << qint64(65) << qint64(64) << false;
    // Sparse: the size alone refuses it, before a byte is read.
    QTest::newRow("twoGiBSparse_tooLarge") << (qint64(2) << 30) << qint64(64) << false;
}

void tst_TextFile::sizeLimits()
{
    QFETCH(qint64, size);
    QFETCH(qint64, limit);
    QFETCH(bool, readable);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Growing the file by resize writes no data, so on a file system with sparse files even
        // the 2 GiB row takes next to no space or time.
        QVERIFY(file.resize(size));
    }

    const ResultOf<QByteArray> read = TextFile::read(path, limit);
    QCOMPARE(read.code(), readable ? Result::Code::Ok : Result::Code::TooLarge);
    QCOMPARE(read ? read->size() : 0, readable ? size : 0);
    if (!readable)
        QCOMPARE(read.path(), path);

    // The start is there whatever the size, and says whether it is all.
    const ResultOf<TextFile::Start> start = TextFile::readStart(path, limit);
    QVERIFY_RESULT(start);
    // With 65 bytes and a limit of 64, the start has 64 bytes and `whole` is false. With exactly
    // 64 bytes it has the same length but `whole` is true, so the length alone does not tell the
    // two apart.
    QCOMPARE(start->bytes.size(), std::min(size, limit));
    QCOMPARE(start->whole, readable);

    // An append may fill the file up to the limit, not past it.
    const Result appended = TextFile::append(path, "x", limit);
    // What counts is the size after the append. A file of 64 bytes could be read under the limit
    // of 64, but one byte more would make it 65, so the append is refused and the size stays at
    // 64.
    QCOMPARE(appended.code(), size + 1 <= limit ? Result::Code::Ok : Result::Code::TooLarge);
    QCOMPARE(QFileInfo(path).size(), size + 1 <= limit ? size + 1 : size);
}

void tst_TextFile::replace_keepsOwnerGroupAndMode()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeBytes(path, oldBytes);
    const QByteArray native = QFile::encodeName(path);
    // Another user's file, which root may replace: it stays theirs.
    const bool root = geteuid() == 0;
    // Giving the file away needs root. For other users the ids compared at the end are simply
    // those the file was created with.
    if (root)
        QVERIFY(::chown(native.constData(), 4242, 4343) == 0);
    QVERIFY(::chmod(native.constData(), 0640) == 0);
    struct stat before {};
    QVERIFY(::stat(native.constData(), &before) == 0);

    QVERIFY_RESULT(TextFile::replace(path, "new\r\n"));
    struct stat after {};
    QVERIFY(::stat(native.constData(), &after) == 0);
    QCOMPARE(readBytes(path), QByteArray("new\r\n"));
    // The old and the new file exist side by side until the rename, so the new one cannot have
    // been given the inode number of the old one.
    QVERIFY(after.st_ino != before.st_ino); // replaced, not written in place
    QCOMPARE(after.st_mode & 07777, mode_t(0640));
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    if (!root)
        qInfo("owner kept only as far as an unprivileged user owns it; run as root for another's");
}

void tst_TextFile::replace_throughLink_replacesTheFileAndKeepsTheLink()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"shared"_s));
    const QString file = dir.filePath(u"shared/user.dat"_s);
    const QString link = dir.filePath(u"user.dat"_s);
    writeBytes(file, oldBytes);
    QVERIFY(QFile::link(file, link));
    QVERIFY_RESULT(TextFile::replace(link, "new\r\n"));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(file), QByteArray("new\r\n"));
    // The folder of the target is the one to look in: a rename works within one file system, so
    // the temporary file belongs beside the file it replaces and not beside the link.
    QCOMPARE(QDir(dir.filePath(u"shared"_s)).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"user.dat"_s});
}

void tst_TextFile::replace_fileChangedBeforeRename_refused_data()
{
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<QByteArray>("edited");
    QTest::newRow("a line added") << oldBytes << oldBytes + "edited\r\n";
    // Both texts are 7 bytes long, so a check of the size alone would let this edit be
    // overwritten.
    QTest::newRow("(^_^) edited to (^o^), the same length") << "(^_^)\r\n"_ba
                                                            << "(^o^)\r\n"_ba;
}

void tst_TextFile::replace_fileChangedBeforeRename_refused()
{
    QFETCH(QByteArray, loaded);
    QFETCH(QByteArray, edited);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeBytes(path, edited);
    // The file already holds `edited` while the call passes `loaded` as the content it expects. To
    // the operation this looks the same as an edit made by someone else after the file was loaded.
    const Result result = TextFile::replace(path, "new\r\n", QByteArrayView(loaded));
    QCOMPARE(result.code(), Result::Code::ChangedOnDisk);
    QCOMPARE(readBytes(path), edited);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"user.dat"_s});
    // Unchanged, it goes ahead.
    QVERIFY_RESULT(TextFile::replace(path, "new\r\n", QByteArrayView(edited)));
    QCOMPARE(readBytes(path), QByteArray("new\r\n"));
}

void tst_TextFile::replace_killedMidWrite_leavesOnlyWhatCleanupRemoves()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeBytes(path, oldBytes);
    // The program ignores SIGXFSZ from its first write on; a child that takes the default
    // back is ended by the kernel part way through the temporary file, as a kill would.
    QVERIFY_RESULT(TextFile::replace(dir.filePath(u"warm-up"_s), "x"));
    // The signal's default action and the size limit are set after the fork, so they end the child
    // alone and the test goes on to examine the folder.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // The kernel shortens a write that crosses the soft limit and sends SIGXFSZ for the next
        // one that starts at it. So at most 10 of the 1000 bytes are in the temporary file when
        // the child ends.
        limit.rlim_cur = 10;
        setrlimit(RLIMIT_FSIZE, &limit);
        (void)TextFile::replace(path, QByteArray(1000, 'x'));
        // Reached if the signal did not come. The child then exits normally and the WIFSIGNALED
        // check in the parent fails.
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGXFSZ);

    QCOMPARE(readBytes(path), oldBytes);
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // The three are user.dat, the file of the warm-up and the unfinished temporary file.
    QCOMPARE(left.size(), 3);
    // If the filter finds nothing, value(0) gives an empty string instead of reading past the end,
    // and the next check fails with the full listing as its message.
    const QString leftover = left.filter(u".kaopita-tmp-"_s).value(0);
    QVERIFY2(TextFile::isTemporaryName(leftover), qPrintable(left.join(u' ')));
    TextFile::removeLeftovers(path);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{u"user.dat"_s, u"warm-up"_s}));
}

void tst_TextFile::removeLeftovers_removesOnlyTheProgramsOwn()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeBytes(path, oldBytes);
    const QStringList kept = {
        u"user.dat"_s,
        u"user.dat.backup"_s,               // a user's own copy
        u"user.dat.Ab12Cd"_s,               // what a Qt save would have left
        u".other.dat.kaopita-tmp-Ab12Cd"_s, // another file's, not under this one's lock
        u".user.dat.kaopita-tmp-Ab12Cdx"_s, // not a name the replace makes
    };
    for (const QString &name : kept)
        writeBytes(dir.filePath(name), "keep");
    // The name fits the pattern, with six characters after the last hyphen as in Ab12Cd, so it is
    // being a folder that has to save it.
    QVERIFY(QDir(dir.path()).mkdir(u".user.dat.kaopita-tmp-Folder"_s));
    writeBytes(dir.filePath(u".user.dat.kaopita-tmp-Zz9Yy8"_s), "half");

    TextFile::removeLeftovers(path);
    // The folder is added here and not to `kept`, since the loop above writes a regular file for
    // each name in that list.
    QStringList expected = kept;
    expected.append(u".user.dat.kaopita-tmp-Folder"_s);
    // entryList has its own order, which ignores case by default. Sorting both lists in the same
    // way leaves just the names to be compared.
    expected.sort();
    QStringList found =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    found.sort();
    QCOMPARE(found, expected);
}

// Another user watching the folder must never find a temporary file of a private file
// readable: the child is ended at the first change of the new file's owner, mode or
// attributes, or its first write, which leaves the file as it was made.
void tst_TextFile::replace_temporaryFilePrivateFromItsCreation()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeBytes(path, oldBytes);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    // With 0 as the error the child ends at the first trapped call. If the file were created with
    // mode 0644 and narrowed afterwards, it would still be at 0644 at that moment, as runTrapped
    // has cleared the umask.
    const int status =
        runTrapped(Operation::Replace, path, {SYS_fchown, SYS_fchmod, SYS_fsetxattr, SYS_write}, 0);
    if (status == 3)
        QSKIP("the kernel takes no system call filter here");
    // Another status would mean that the replace ended without reaching any of the trapped calls,
    // and the file found below would not be in the state the test is about.
    QCOMPARE(status, 128 + SIGSYS);
    const QStringList left =
        QDir(dir.path()).entryList({u".user.dat.kaopita-tmp-*"_s}, QDir::Files | QDir::Hidden);
    // Also guards the call of first() below, which must not be made on an empty list.
    QCOMPARE(left.size(), 1);
    struct stat info {};
    QVERIFY(::stat(QFile::encodeName(dir.filePath(left.first())).constData(), &info) == 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
    QCOMPARE(readBytes(path), oldBytes);
}

void tst_TextFile::replace_keepsWhoMayReadTheFile_data()
{
    QTest::addColumn<Access>("access");
    QTest::newRow("user attribute kept") << Access::UserAttribute;
    QTest::newRow("ACL with a named user kept") << Access::AccessAcl;
    QTest::newRow("folder's default ACL not added") << Access::FolderDefaultAcl;
}

void tst_TextFile::replace_keepsWhoMayReadTheFile()
{
    QFETCH(Access, access);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeBytes(path, oldBytes);
    const QByteArray native = QFile::encodeName(path);
    QVERIFY(::chmod(native.constData(), 0640) == 0);
    // `name` and `value` together say what attribute() has to give for the file after the replace.
    // The branches of the switch adjust them, and `set` keeps the result of the one call that
    // prepares each case.
    const char *name = "system.posix_acl_access";
    QByteArray value;
    int set = 0;
    switch (access) {
    case Access::UserAttribute:
        name = "user.kaopita-test";
        value = "kept";
        set = ::setxattr(native.constData(), name, value.constData(), size_t(value.size()), 0);
        break;
    case Access::AccessAcl:
        // When a file has such an ACL, the group bits of its mode show the mask. Owner 6, mask 4
        // and others 0 therefore agree with the 0640 set above, which is checked again after the
        // replace.
        value = aclAttribute({{aclUserObj, 6, aclNoId},
                              {aclUser, 4, 4242},
                              {aclGroupObj, 4, aclNoId},
                              {aclMask, 4, aclNoId},
                              {aclOther, 0, aclNoId}});
        set = ::setxattr(native.constData(), name, value.constData(), size_t(value.size()), 0);
        break;
    case Access::FolderDefaultAcl: {
        // A user the old file did not let in would read the new one.
        const QByteArray folderAcl = aclAttribute({{aclUserObj, 7, aclNoId},
                                                   {aclUser, 7, 4242},
                                                   {aclGroupObj, 5, aclNoId},
                                                   {aclMask, 7, aclNoId},
                                                   {aclOther, 0, aclNoId}});
        set = ::setxattr(QFile::encodeName(dir.path()).constData(), "system.posix_acl_default",
                         folderAcl.constData(), size_t(folderAcl.size()), 0);
        // A file made in this folder takes an access ACL from the folder's default one, here with
        // an entry for user 4242. The old file was made earlier and has none, so the new one must
        // end up with none either.
        value = "<none>";
        break;
    }
    }
    // A file system without this kind of attribute is a reason to skip. Any other error falls
    // through to the check of `set` and fails the test. errno is read before another call can
    // change it.
    if (set != 0 && (errno == ENOTSUP || errno == EOPNOTSUPP))
        QSKIP("the file system of the temporary folder keeps no such attribute");
    QCOMPARE(set, 0);
    // Confirms that the kernel gives the list back byte for byte as it was written, since the same
    // comparison after the replace relies on that.
    if (access == Access::AccessAcl)
        QCOMPARE(attribute(path, name), value);

    QVERIFY_RESULT(TextFile::replace(path, "new\r\n"));
    QCOMPARE(readBytes(path), QByteArray("new\r\n"));
    QCOMPARE(attribute(path, name), value);
    struct stat after {};
    QVERIFY(::stat(native.constData(), &after) == 0);
    QCOMPARE(after.st_mode & 07777, mode_t(0640));
}

void tst_TextFile::writes_syncedBeforeTheyCountAsDone_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("existing");
    QTest::newRow("append") << Operation::Append << true;
    QTest::newRow("append creating the file") << Operation::Append << false;
    QTest::newRow("replace") << Operation::Replace << true;
}

// A write the disk did not confirm is no write: with every sync failing, the operation
// reports the failure and the file stays as it was.
void tst_TextFile::writes_syncedBeforeTheyCountAsDone()
{
    QFETCH(Operation, operation);
    QFETCH(bool, existing);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    if (existing)
        writeBytes(path, oldBytes);
    // Three sync calls are trapped, so the test does not depend on which of them the operation
    // uses. Each fails with EIO, and runTrapped turns a reported WriteFailed into status 0.
    const int status = runTrapped(operation, path, {SYS_fsync, SYS_fdatasync, SYS_syncfs}, EIO);
    if (status == 3)
        QSKIP("the kernel takes no system call filter here");
    QCOMPARE(status, 0);
    // In the row where the append creates the file, the failed sync has to take the new file away
    // again, not just its bytes.
    QCOMPARE(readBytes(path), existing ? oldBytes : NoFile);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             existing ? QStringList{u"user.dat"_s} : QStringList{});
}

void tst_TextFile::replace_settingsLink_replacedNotFollowed_data()
{
    QTest::addColumn<QString>("target"); // relative to the folder; empty: none
    QTest::newRow("link to a file") << u"kaopita"_s;
    QTest::newRow("link to nothing") << u"missing"_s;
    QTest::newRow("link to a link") << u"second-link"_s;
}

void tst_TextFile::replace_settingsLink_replacedNotFollowed()
{
    QFETCH(QString, target);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"kaopita.ini"_s);
    // The literal is split because a hex escape takes in every hex digit that follows, and the E
    // of ELF is one.
    writeBytes(dir.filePath(u"kaopita"_s),
               "\x7f"
               "ELF");
    // The relative target counts from the folder the link lies in. For the row "link to a link"
    // this makes a chain of two links that ends at the program file.
    QVERIFY(QFile::link(u"kaopita"_s, dir.filePath(u"second-link"_s)));
    QVERIFY(QFile::link(target, path));
    // std::nullopt passes no expected content, so this replace has nothing to compare the old file
    // with.
    QVERIFY_RESULT(TextFile::replace(path, "new\r\n", std::nullopt, TextFile::Links::Replace));
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(readBytes(path), QByteArray("new\r\n"));
    QCOMPARE(readBytes(dir.filePath(u"kaopita"_s)),
             QByteArray("\x7f"
                        "ELF"));
    // Matters for the row "link to nothing": opening the settings file through its link would have
    // created this file.
    QVERIFY(!QFile::exists(dir.filePath(u"missing"_s)));
    QVERIFY(QFileInfo(dir.filePath(u"second-link"_s)).isSymLink());
}

void tst_TextFile::writes_linkOfAnotherUser_refused_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<Planted>("planted");
    // Two operations with three kinds of link each give six rows. The operation's name goes into
    // the row's name, as row names should be distinct.
    for (const auto &[opName, operation] :
         {std::pair{"replace", Operation::Replace}, std::pair{"append", Operation::Append}}) {
        QTest::addRow("%s, their link to a file", opName) << operation << Planted::LinkToFile;
        QTest::addRow("%s, their link to nothing", opName) << operation << Planted::DanglingLink;
        QTest::addRow("%s, own link to their link", opName)
            << operation << Planted::OwnLinkThenTheirs;
    }
}

// Another user who may write to the folder links the file's name elsewhere: the program
// writes nothing there, and makes no file where the link points.
void tst_TextFile::writes_linkOfAnotherUser_refused()
{
    QFETCH(Operation, operation);
    QFETCH(Planted, planted);
    if (geteuid() != 0)
        QSKIP("only root can make a link that another user owns");
    QTemporaryDir dir;
    QTemporaryDir victim;
    const QString path = dir.filePath(u"user.dat"_s);
    const QString target = victim.filePath(u"rootfile"_s);
    if (planted != Planted::DanglingLink)
        writeBytes(target, oldBytes);
    // `theirs` is the link that otherUser will own. It is the file's name itself, except in
    // OwnLinkThenTheirs, where the name holds the caller's own link and theirs is the second step.
    const QString theirs = planted == Planted::OwnLinkThenTheirs ? dir.filePath(u"theirs"_s) : path;
    QVERIFY(QFile::link(target, theirs));
    // lchown changes the owner of the link. chown would follow it, giving the target away or
    // failing where the target is missing.
    QVERIFY(::lchown(QFile::encodeName(theirs).constData(), otherUser, otherUser) == 0);
    if (planted == Planted::OwnLinkThenTheirs)
        QVERIFY(QFile::link(u"theirs"_s, path));

    const Result result = operation == Operation::Replace ? TextFile::replace(path, "new\r\n")
                                                          : TextFile::append(path, "new\r\n");
    // The same code is expected when the first link is the caller's own, so looking at the owner
    // of the first link alone is not enough: each step on the way counts.
    QCOMPARE(result.code(), Result::Code::LinkNotOwned);
    // The result names the path the caller asked for, even where the refused link is a later one.
    QCOMPARE(result.path(), path);
    QCOMPARE(readBytes(target), planted == Planted::DanglingLink ? NoFile : oldBytes);
    QCOMPARE(QDir(victim.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                 .size(),
             planted == Planted::DanglingLink ? 0 : 1);
    QVERIFY(QFileInfo(theirs).isSymLink());
}

// The user's own link leads through a folder that another user keeps swapping for a
// link of theirs and back: whichever way each open goes, nothing reaches their target.
void tst_TextFile::writes_linkSwappedInWhileOpening_losesTheRace_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::newRow("append") << Operation::Append;
    QTest::newRow("replace") << Operation::Replace;
}

void tst_TextFile::writes_linkSwappedInWhileOpening_losesTheRace()
{
    QFETCH(Operation, operation);
    if (geteuid() != 0)
        QSKIP("only root can make a link that another user owns");
    QTemporaryDir dir;
    QTemporaryDir victim;
    QVERIFY(QDir(dir.path()).mkdir(u"shared"_s));
    const QByteArray shared = QFile::encodeName(dir.filePath(u"shared"_s));
    const QByteArray aside = QFile::encodeName(dir.filePath(u"shared.real"_s));
    // Their link is made once and renamed in and out, so it is theirs whenever it is seen.
    const QByteArray theirs = QFile::encodeName(dir.filePath(u"theirs"_s));
    QVERIFY(::symlink(QFile::encodeName(victim.path()).constData(), theirs.constData()) == 0);
    QVERIFY(::lchown(theirs.constData(), otherUser, otherUser) == 0);
    const QString path = dir.filePath(u"user.dat"_s);
    QVERIFY(QFile::link(u"shared/user.dat"_s, path));

    std::atomic<bool> stop = false;
    // One round moves the real folder aside, lets their link have its name for a moment, moves the
    // link back out and returns the folder. In between the name `shared` is missing altogether, so
    // some operations fail, which the test allows.
    std::thread swapper([&] {
        while (!stop) {
            if (::rename(shared.constData(), aside.constData()) != 0)
                continue;
            // The link is moved back just when it did get the name. The folder is returned in
            // either case, so each completed round leaves `shared` as the real folder.
            if (::rename(theirs.constData(), shared.constData()) == 0)
                (void)::rename(shared.constData(), theirs.constData());
            (void)::rename(aside.constData(), shared.constData());
        }
    });
    // Until join() has run, the loop must not use QVERIFY or QCOMPARE: a failure would return from
    // the test and destroy a thread that is still joinable, which ends the whole program. So
    // successes are counted here and checked later.
    int written = 0;
    for (int i = 0; i < 3000; ++i) {
        const Result result = operation == Operation::Append ? TextFile::append(path, "x\r\n")
                                                             : TextFile::replace(path, "x\r\n");
        written += result ? 1 : 0;
    }
    // Joining before the checks lets the last round finish, so the paths read below lead through
    // the real folder again.
    stop = true;
    swapper.join();
    QCOMPARE(QDir(victim.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{});
    // Ties the reported successes to the bytes: 1200 successful appends must leave 3600 bytes,
    // while the same number of replaces leaves a single line of 3. An operation that wrote but
    // reported failure, or the reverse, would break the match for appends.
    const QByteArray expected = operation == Operation::Append || written == 0
        ? QByteArray("x\r\n").repeated(written)
        : QByteArray("x\r\n");
    QCOMPARE(readBytes(dir.filePath(u"shared/user.dat"_s)), written ? expected : NoFile);
}

// Another user who may write to the folder keeps renaming a link of theirs over the file's
// name and back: the name is a link only between a look at it and the open, which must
// then not follow it, or the appends land in what their link names.
void tst_TextFile::append_linkRenamedOverTheNameMeanwhile_neverFollowed()
{
    if (geteuid() != 0)
        QSKIP("only root can make a link that another user owns");
    QTemporaryDir dir;
    QTemporaryDir victim;
    const QString target = victim.filePath(u"rootfile"_s);
    writeBytes(target, oldBytes);
    const QString path = dir.filePath(u"user.dat"_s);
    writeBytes(path, "a\r\n");
    const QByteArray name = QFile::encodeName(path);
    const QByteArray aside = QFile::encodeName(dir.filePath(u"user.dat.real"_s));
    const QByteArray theirs = QFile::encodeName(dir.filePath(u"theirs"_s));
    QVERIFY(::symlink(QFile::encodeName(target).constData(), theirs.constData()) == 0);
    QVERIFY(::lchown(theirs.constData(), otherUser, otherUser) == 0);

    std::atomic<bool> stop = false;
    // The same exchange as in the test above, but here the last part of the path is swapped and
    // not a folder on the way to it.
    std::thread swapper([&] {
        while (!stop) {
            if (::rename(name.constData(), aside.constData()) != 0)
                continue;
            if (::rename(theirs.constData(), name.constData()) == 0)
                (void)::rename(name.constData(), theirs.constData());
            (void)::rename(aside.constData(), name.constData());
        }
    });
    // The results are dropped on purpose. An append may find the name missing and create a file
    // there, which a later rename then overwrites, so the content of user.dat cannot be foretold.
    // What can be checked is that the link's target kept its bytes.
    for (int i = 0; i < 3000; ++i)
        (void)TextFile::append(path, "x\r\n");
    stop = true;
    swapper.join();
    QCOMPARE(readBytes(target), oldBytes);
    QCOMPARE(QDir(victim.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"rootfile"_s});
}

namespace {

// Every entry under the folder, each with its bytes or, for a link, where it points.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> entries;
    // QDir::System is needed to see links that point to nothing. Without the FollowSymlinks flag
    // the iterator does not enter linked folders, so a link cannot lead it out of the tree or
    // round in a loop.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = QDir(root).relativeFilePath(path);
        // The link test has to come first, because isDir() and the reading of bytes both follow
        // links: a link to a folder would be recorded as a folder, and one replaced by an equal
        // file would go unnoticed.
        if (info.isSymLink())
            entries[relative] = "-> " + QFile::encodeName(info.symLinkTarget());
        else if (info.isDir())
            entries[relative] = "<folder>";
        else
            entries[relative] = readBytes(path);
    }
    return entries;
}

} // namespace

void tst_TextFile::replace_settingsFileLinks_data()
{
    QTest::addColumn<QString>("link"); // what program/kaopita.ini points to; empty: no link
    QTest::addColumn<SettingsLink>("outcome");
    QTest::addColumn<QString>("written"); // under the test's folder, for WrittenThrough
    QTest::addColumn<bool>("theirs");     // the first link made by another user

    // Into the program folder: never written through, whatever it names.
    QTest::newRow("no link") << QString() << SettingsLink::Replaced << QString() << false;
    QTest::newRow("to a file of the program folder")
        << u"kaopita"_s << SettingsLink::Replaced << QString() << false;
    QTest::newRow("to nothing in the program folder")
        << u"missing"_s << SettingsLink::Replaced << QString() << false;
    QTest::newRow("to a link to a file of the program folder")
        << u"second-link"_s << SettingsLink::Replaced << QString() << false;
    QTest::newRow("to a file in a folder inside the program folder")
        << u"share/icon.png"_s << SettingsLink::Replaced << QString() << false;
    // The first step leaves the program folder and the second, back, leads to ../program/kaopita.
    // It is the end of the chain that decides, so the link is replaced and the program file keeps
    // its bytes.
    QTest::newRow("elsewhere, to a link back into the program folder")
        << u"../elsewhere/back"_s << SettingsLink::Replaced << QString() << false;
    // A folder of the program's files other than the name's own (the data folder where
    // the settings are in the config folder) is kept out as well.
    QTest::newRow("to a file of a folder kept out")
        << u"../data/user.dat"_s << SettingsLink::Replaced << QString() << false;
    // Elsewhere, the user's own: written there, the link kept.
    QTest::newRow("to a file elsewhere")
        << u"../elsewhere/kaopita.ini"_s << SettingsLink::WrittenThrough
        << u"elsewhere/kaopita.ini"_s << false;
    QTest::newRow("to nothing yet elsewhere")
        << u"../elsewhere/new.ini"_s << SettingsLink::WrittenThrough << u"elsewhere/new.ini"_s
        << false;
    // The chain has two links, kaopita.ini to to-file and from there to the real file. The new
    // bytes belong in the last one, and both links have to survive.
    QTest::newRow("to a link to a file elsewhere")
        << u"../elsewhere/to-file"_s << SettingsLink::WrittenThrough << u"elsewhere/kaopita.ini"_s
        << false;
    // What is no file to write elsewhere is replaced.
    QTest::newRow("to a folder elsewhere")
        << u"../elsewhere/folder"_s << SettingsLink::Replaced << QString() << false;
    QTest::newRow("to a device") << u"/dev/null"_s << SettingsLink::Replaced << QString() << false;
    // Following this link never arrives anywhere, so there is no file to write through to and the
    // link itself gives way.
    QTest::newRow("to itself") << u"kaopita.ini"_s << SettingsLink::Replaced << QString() << false;
    QTest::newRow("another user's, to a file elsewhere")
        << u"../elsewhere/kaopita.ini"_s << SettingsLink::Replaced << QString() << true;
    // Where it leads is not there (a folder not mounted): the save fails, the link stays.
    QTest::newRow("into a folder that is not there")
        << u"../gone/kaopita.ini"_s << SettingsLink::Refused << QString() << false;
}

void tst_TextFile::replace_settingsFileLinks()
{
    QFETCH(QString, link);
    QFETCH(SettingsLink, outcome);
    QFETCH(QString, written);
    QFETCH(bool, theirs);
    if (theirs && geteuid() != 0)
        QSKIP("only root can make a link that another user owns");
    QTemporaryDir dir;
    QDir root(dir.path());
    // The settings file lies in program, data is the folder passed to the call as kept out, and
    // elsewhere plays a place the user has chosen for the file.
    QVERIFY(root.mkpath(u"program/share"_s) && root.mkpath(u"elsewhere/folder"_s)
            && root.mkpath(u"data"_s));
    writeBytes(dir.filePath(u"data/user.dat"_s), "(^_^)\r\n");
    writeBytes(dir.filePath(u"program/kaopita"_s),
               "\x7f"
               "ELF");
    writeBytes(dir.filePath(u"program/share/icon.png"_s), "PNG");
    writeBytes(dir.filePath(u"elsewhere/kaopita.ini"_s), "dotfiles\r\n");
    QVERIFY(QFile::link(u"kaopita"_s, dir.filePath(u"program/second-link"_s)));
    QVERIFY(QFile::link(u"../program/kaopita"_s, dir.filePath(u"elsewhere/back"_s)));
    QVERIFY(QFile::link(u"kaopita.ini"_s, dir.filePath(u"elsewhere/to-file"_s)));
    const QString path = dir.filePath(u"program/kaopita.ini"_s);
    // A relative target counts from program/, where the link lies, which is why the rows start
    // with "../" to reach the sibling folders. symlink stores the text as it is, whether or not
    // something is there.
    if (link.isEmpty())
        writeBytes(path, "old\r\n");
    else
        QVERIFY(::symlink(QFile::encodeName(link).constData(), QFile::encodeName(path).constData())
                == 0);
    if (theirs)
        QVERIFY(::lchown(QFile::encodeName(path).constData(), otherUser, otherUser) == 0);
    // Taken after the setup and before the call. The switch below then changes the one entry that
    // should differ, so the final comparison covers the whole tree, links included.
    QMap<QString, QByteArray> expected = snapshot(dir.path());

    // The last argument names the folders besides the link's own that must not be written into
    // through a link. The row "../data/user.dat" depends on it.
    const Result result =
        TextFile::replace(path, "new\r\n", std::nullopt, TextFile::Links::FollowOwnElsewhere,
                          {dir.filePath(u"data"_s)});
    switch (outcome) {
    case SettingsLink::Replaced:
        QVERIFY_RESULT(result);
        expected[u"program/kaopita.ini"_s] = "new\r\n";
        break;
    case SettingsLink::WrittenThrough:
        QVERIFY_RESULT(result);
        // In the row "to nothing yet elsewhere" this adds a new entry to the map, while the entry
        // of the link keeps its "-> " value, so a lost link would fail the comparison too.
        expected[written] = "new\r\n";
        break;
    // `expected` is left as it was, so a refused save has to leave the link and all other entries
    // of the tree untouched.
    case SettingsLink::Refused:
        QCOMPARE(result.code(), Result::Code::OpenFailed);
        break;
    }
    // Nothing else changed, no temporary file left anywhere.
    QCOMPARE(snapshot(dir.path()), expected);
}

// This main creates no application object, as no test here needs an event loop. The moc file is
// included because the Q_OBJECT class is declared in a source file and not in a header. The
// definitions further down are members of the same class and can follow it.
QTEST_APPLESS_MAIN(tst_TextFile)
#include "tst_TextFile.moc"

void tst_TextFile::newFile_inAFolderOfAnotherUser_isTheirs_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::newRow("replace") << Operation::Replace;
    QTest::newRow("append") << Operation::Append;
    QTest::newRow("open to lock") << Operation::OpenToLock;
}

// Root started in a user's folder: what it makes there is the user's, who can still
// replace, append to and lock it afterwards. A file that was there stays its owner's.
void tst_TextFile::newFile_inAFolderOfAnotherUser_isTheirs()
{
    QFETCH(Operation, operation);
    if (geteuid() != 0)
        QSKIP("only root can make a file for another user");
    QTemporaryDir dir;
    QVERIFY(giveFolderAway(dir));
    const QString path = dir.filePath(u"user.dat"_s);
    const QString kept = dir.filePath(u"kept.dat"_s);
    // Root writes this file after the folder was given away, so it is root's own file in another
    // user's folder, which the ownership check at the end relies on.
    writeBytes(kept, oldBytes);
    // The first file does not exist yet and the second does, so each operation is run once
    // creating a file and once meeting an old one.
    for (const QString &file : {path, kept}) {
        switch (operation) {
        case Operation::Replace:
            QVERIFY_RESULT(TextFile::replace(file, "new\r\n"));
            break;
        case Operation::Append:
            QVERIFY_RESULT(TextFile::append(file, "new\r\n"));
            break;
        case Operation::OpenToLock: {
            // Opens without writing anything. `created` has to tell the two files apart, as
            // nothing else in the result is checked here.
            const ResultOf<TextFile::OpenedFile> opened =
                TextFile::openRegular(file, O_WRONLY, TextFile::Create::IfMissing);
            QVERIFY_RESULT(opened.result());
            QCOMPARE(opened->created, file == path);
            break;
        }
        }
    }
    // The parentheres around Owner are needed, since the macro would otherwise take the comma
    // inside the braces for one between its own arguments.
    QCOMPARE(ownerOf(path), (Owner{folderOwner, folderOwner}));
    // For a replace this is more than leaving the file alone: the new file that takes the name has
    // to be given the old file's owner, and not that of the folder.
    QCOMPARE(ownerOf(kept), (Owner{0, 0}));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void tst_TextFile::writes_linkOfTheFolderOwner_followed_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::newRow("replace") << Operation::Replace;
    QTest::newRow("append") << Operation::Append;
}

// The user's own link in their folder is the user's choice, whoever runs the program there:
// root writes the file it names and keeps the link.
void tst_TextFile::writes_linkOfTheFolderOwner_followed()
{
    QFETCH(Operation, operation);
    if (geteuid() != 0)
        QSKIP("only root can make a link that another user owns");
    QTemporaryDir dir;
    QVERIFY(giveFolderAway(dir));
    const QString path = dir.filePath(u"kaopita.ini"_s);
    const QString target = dir.filePath(u"real.ini"_s);
    writeBytes(target, oldBytes);
    QVERIFY(::chown(QFile::encodeName(target).constData(), folderOwner, folderOwner) == 0);
    QVERIFY(QFile::link(u"real.ini"_s, path));
    // The link now belongs to the folder's owner, though not to root, who runs the operation. That
    // sets this case apart from writes_linkOfAnotherUser_refused, where the link's owner is
    // neither.
    QVERIFY(::lchown(QFile::encodeName(path).constData(), folderOwner, folderOwner) == 0);

    const Result result = operation == Operation::Replace ? TextFile::replace(path, "new\r\n")
                                                          : TextFile::append(path, "new\r\n");
    QVERIFY_RESULT(result);
    QVERIFY(QFileInfo(path).isSymLink());
    // A replace leaves the 5 new bytes in the target, an append the 18 old ones followed by the
    // new, 23 in all.
    QCOMPARE(readBytes(target),
             operation == Operation::Replace ? QByteArray("new\r\n") : oldBytes + "new\r\n");
    // Root did the writing, yet the file stays with its owner. For the replace this means that the
    // owner was carried over to the new file.
    QCOMPARE(ownerOf(target), (Owner{folderOwner, folderOwner}));
}
