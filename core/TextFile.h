#pragma once

#include "Posix.h"
#include "Result.h"
#include "ResultOf.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Whole-file operations on the program's text files. Every file is opened for one
// operation and closed at its end, without blocking: a FIFO, a device, a socket or a
// folder in the file's place is refused (NotRegularFile) before anything waits on it or
// replaces it.
namespace TextFile {

inline constexpr qint64 NoLimit = -1;

// The start of a file, as readStart() gives it.
struct Start {
    QByteArray bytes;
    // False when readStart() stopped at its limit before the end of the file.
    bool whole = true;
};

// The whole file; TooLarge, and nothing read, when it holds more than maxBytes.
ResultOf<QByteArray> read(const QString &path, qint64 maxBytes = NoLimit);
// At most the first maxBytes of the file.
ResultOf<Start> readStart(const QString &path, qint64 maxBytes);
// Whether the file holds exactly these bytes, compared a piece at a time as it is read,
// so that no copy of it is made; TooLarge, and nothing read, when it holds more than
// maxBytes.
ResultOf<bool> holds(const QString &path, QByteArrayView expected, qint64 maxBytes = NoLimit);

// What a symbolic link at a file's name means to a write. Either way, no link of
// another user is ever followed (LinkNotOwned): where another user may write to the
// folder, their link would have the program write wherever its own user may. A link of
// the owner of the folder it is in counts as the user's own (Posix::ownedHere).
enum class Links {
    FollowOwn, // the file the link names is written, and the link kept
    Replace,   // the link itself is replaced by the new file, never followed
    // FollowOwn where the user's own links end at a regular file, or at nothing, in a
    // folder other than the name's own and the folders kept out, and not inside one of
    // them; Replace where a link of another user, one of those folders, a folder or a
    // device stands at their end, or they loop. A folder on the way that is not there
    // fails the replace, and the link stays.
    FollowOwnElsewhere,
};

// Replaces the file atomically through a temporary file beside it (see
// temporaryPrefix): on any failure the old file stays byte for byte and no temporary
// file is left. The temporary file is private from its creation; before the rename it
// gets the old file's owner and group (where the process may give them), its mode,
// its access ACL and its user attributes, so the replace changes no one's access.
// With `expected`, the file must still hold exactly those bytes right before the
// replace; otherwise ChangedOnDisk and nothing changes. A new file in a folder of
// another user is that user's.
Result replace(const QString &path, QByteArrayView bytes,
               std::optional<QByteArrayView> expected = std::nullopt,
               Links links = Links::FollowOwn, const QStringList &keptOut = {});
// The same, the new file being these pieces one after another: a file less a part of it
// is written from the bytes it was, with no copy of them.
Result replace(const QString &path, const QList<QByteArrayView> &pieces,
               std::optional<QByteArrayView> expected = std::nullopt,
               Links links = Links::FollowOwn, const QStringList &keptOut = {});
// Appends the bytes whole or not at all: on a failure the file is cut back to its
// previous length. A missing file is created (in a folder of another user, as that
// user's). Synced before it counts as done (and
// the folder too when the file is new), so a power cut cannot take back an entry the
// user saw stored. With a limit, an append that would make
// the file larger than maxBytes is refused (TooLarge) and writes nothing.
Result append(const QString &path, QByteArrayView bytes, qint64 maxBytes = NoLimit);

// Removes the file the path names once the user's own links are followed: a link at
// the name stays, and what it named goes.
void remove(const QString &path);

// Removes what replaces of this file left behind when the program was killed part way:
// only files named with temporaryPrefix(), which no user file has. Call it only where
// no other copy of the program can be replacing the file at the time.
void removeLeftovers(const QString &path);
// The start of the name of every temporary file a replace of the file named `fileName`
// writes through: hidden, with the program's name and a marker, then six random
// characters follow.
QByteArray temporaryPrefix(const QByteArray &fileName);
// Whether a name is one that temporary files of the program have.
bool isTemporaryName(QStringView name);

enum class Create { No, IfMissing };
struct OpenedFile {
    Posix::Descriptor fd;
    bool created = false; // whether the open made the file
};
// Opens a regular file with these open(2) flags (O_NONBLOCK, O_NOCTTY and O_CLOEXEC
// added). Nothing waits on a FIFO or a device; either is refused (NotRegularFile).
// Links are followed only when they are the process's user's own (or the folder
// owner's), and looked at again once the file is open, so one swapped in between is
// caught. A file it makes in a folder of another user is that user's
// (Posix::giveToFolderOwner).
ResultOf<OpenedFile> openRegular(const QString &path, int flags, Create create);

} // namespace TextFile
