// One copy of the program's user list, driven without a window: registers `rounds`
// entries named after its tag and deletes one of its own after every third, as a user
// of another copy sharing the file would. Prints each entry it was told is stored ("+")
// and each it was told is deleted ("-"), so the test can tell what the file must hold.

#include "UserDataList.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int fail(const char *what, const Result &result)
{
    std::fprintf(stderr, "%s failed: code %d, %s\n", what, int(result.code()),
                 qUtf8Printable(result.reason()));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER TAG ROUNDS\n", argv[0]);
        return 1;
    }
    const QString tag = args.at(2) + u'-';
    const int rounds = args.at(3).toInt();
    UserDataList list(args.at(1));
    QByteArray report;
    for (int round = 0; round < rounds; ++round) {
        const QString entry = tag + QString::number(round);
        if (const Result added = list.add(entry); !added)
            return fail("register", added);
        report += '+' + entry.toUtf8() + '\n';
        if (round % 3 != 2)
            continue;
        // A delete whose list another copy has changed since is refused; the user's list
        // is read again, as the window does, and the delete tried anew.
        for (;;) {
            if (const Result loaded = list.load(); !loaded)
                return fail("load", loaded);
            const QStringList &entries = list.entries();
            const auto own = std::find_if(entries.begin(), entries.end(),
                                          [&](const QString &e) { return e.startsWith(tag); });
            if (own == entries.end())
                return fail("finding an own entry", Result::failure(Result::Code::ChangedOnDisk));
            // Taken before the delete, which takes the entry out of the very list `own`
            // points into.
            const QByteArray removing = own->toUtf8();
            const Result removed = list.remove(int(own - entries.begin()));
            if (removed.code() == Result::Code::ChangedOnDisk)
                continue;
            if (!removed)
                return fail("delete", removed);
            report += '-' + removing + '\n';
            break;
        }
    }
    std::fwrite(report.constData(), 1, size_t(report.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 3;
}
