#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Root reads and writes any file in any folder, so a read-only folder or file fails
// nothing for it: the tests of those refusals run as nobody where the tests run as root,
// as CI does. What such a test makes it makes as nobody, in the temporary folder, which
// any user may use.
class UnprivilegedUser
{
public:
    static constexpr uid_t Nobody = 65534;

    // While it lives, the process acts as nobody when it runs as root; another user it
    // leaves as it is. Root stays the real and saved user, so the end of the scope can
    // take its rights back for the tests that need them.
    UnprivilegedUser()
    {
        if (::geteuid() != 0)
            return;
        m_groups.resize(std::size_t(std::max(::getgroups(0, nullptr), 0)));
        if (::getgroups(int(m_groups.size()), m_groups.data()) < 0)
            m_groups.clear();
        m_group = ::getegid();
        m_switched = true;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid_t(-1), Nobody, gid_t(-1)) != 0
            || ::setresuid(uid_t(-1), Nobody, uid_t(-1)) != 0) {
            std::perror("UnprivilegedUser: cannot act as nobody");
            restore();
        }
        // Changing the user makes the process undumpable, which LeakSanitizer cannot
        // work with.
        ::prctl(PR_SET_DUMPABLE, 1);
    }
    ~UnprivilegedUser() { restore(); }
    UnprivilegedUser(const UnprivilegedUser &) = delete;
    UnprivilegedUser &operator=(const UnprivilegedUser &) = delete;

    // Whether permissions now hold for the process.
    explicit operator bool() const { return ::geteuid() != 0; }

    // Gives up root for the whole process, for good: for a test with widgets, made
    // before Qt starts, so that its threads and its home and runtime folders are
    // nobody's too. Another user stays as it is. Ends the process when it cannot.
    static bool becomeForGood(const char *testName)
    {
        if (::geteuid() != 0)
            return true;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(Nobody, Nobody, Nobody) != 0
            || ::setresuid(Nobody, Nobody, Nobody) != 0 || ::geteuid() == 0) {
            std::fprintf(stderr, "%s: cannot give up root\n", testName);
            std::abort();
        }
        ::prctl(PR_SET_DUMPABLE, 1);
        // Root's home and runtime folder are closed to nobody: give it a folder of its own.
        static QTemporaryDir home(
            QDir::tempPath()
            + QLatin1StringView("/%1-home-XXXXXX").arg(QLatin1StringView(testName)));
        if (!home.isValid()) {
            std::fprintf(stderr, "%s: no home folder: %s\n", testName,
                         qPrintable(home.errorString()));
            std::abort();
        }
        const QByteArray folder = QFile::encodeName(home.path());
        ::setenv("HOME", folder.constData(), 1);
        ::setenv("XDG_RUNTIME_DIR", folder.constData(), 1);
        ::unsetenv("XDG_CACHE_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        return true;
    }

private:
    void restore()
    {
        if (!std::exchange(m_switched, false))
            return;
        // The user first: only root may set the groups back.
        if (::setresuid(uid_t(-1), 0, uid_t(-1)) != 0
            || ::setresgid(gid_t(-1), m_group, gid_t(-1)) != 0
            || ::setgroups(m_groups.size(), m_groups.data()) != 0) {
            std::perror("UnprivilegedUser: cannot take root back");
            std::abort();
        }
        ::prctl(PR_SET_DUMPABLE, 1);
    }

    std::vector<gid_t> m_groups;
    gid_t m_group = 0;
    bool m_switched = false;
};
