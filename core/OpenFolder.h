#pragma once

#include "Posix.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <sys/types.h>
#include <sys/un.h>

// A folder of the program's files, opened once and kept: the files in it are read,
// replaced, appended to, locked, removed and listened on through the one descriptor
// (openat and its kin), so no step walks the folder's path again, and every step of one
// command acts on the same folder whatever happens to the path meanwhile. Copies share
// the descriptor.
//
// A command starts with refresh(): one look-up of the path tells whether it still names
// the kept folder. A folder renamed away or replaced since gives way to what the path
// names now, opened anew, so the program goes on where its user looks, as it would if it
// looked the path up at every step; a path that names nothing now leaves it closed, and
// each step then fails as an open of the path would.
class OpenFolder
{
public:
    // The folder at this path, opened when first used. A path alone names a folder, as
    // it does to the system calls.
    OpenFolder(QString path);
    OpenFolder(const char *) = delete;

    const QString &path() const { return m_path; }
    // The folder's path, a separator unless it already ends with one, then the name.
    QString join(const QString &name) const { return joined(m_path, name); }
    static QString joined(const QString &folder, const QString &name);

    // Opens the folder unless it is open; 0 once it is, else the errno of the open.
    int open() const;
    // Opens the folder, or looks its path up again to keep it (see above); 0 once it is
    // open, else the errno of the open.
    int refresh() const;

    // The descriptor; -1 while the folder is not open.
    int descriptor() const { return m_state->fd.get(); }
    // Whether the descriptor lets the folder be read (listed, synced), not only searched:
    // a folder its user may enter but not list is still one a socket can be made in.
    bool readable() const { return m_state->readable; }
    // Where the open folder is, as a path without links.
    const QByteArray &resolved() const { return m_state->resolved; }
    // The owner of the open folder, whose links count as the user's own (ownedHere).
    uid_t owner() const { return m_state->owner; }
    gid_t group() const { return m_state->group; }

    // Whether a file or a link owned by `owner`, in a folder owned by `folderOwner`, counts
    // as this process's own: its user's, or the folder owner's, who may replace anything in
    // the folder anyway (root started in a user's folder keeps that user's links). The one
    // rule for every link the program follows and every file it takes for its own.
    static bool ownedHere(uid_t owner, uid_t folderOwner);
    // The same for a file or link in this folder, open.
    bool ownsHere(uid_t owner) const { return ownedHere(owner, this->owner()); }

    // The address of a socket of this name in the open folder, reached through the
    // descriptor (/proc/self/fd/N/name): it stays short however deep the folder is, and
    // leads into the kept folder only.
    sockaddr_un socketAddress(const QByteArray &name) const;

private:
    struct State {
        Posix::Descriptor fd;
        bool readable = false;
        QByteArray resolved;
        uid_t owner = 0;
        gid_t group = 0;
    };

    QString m_path;
    std::shared_ptr<State> m_state;
};
