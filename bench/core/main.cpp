// Timings of the core's work on large inputs, with no window and no display. Each
// figure is printed as one line:
//   RESULT <name> <median> <min> <max> <runs> <first quartile> <third quartile>
//
//   bench_core decode [REPEATS]   one line of 10 MB with a bad byte at its end, from CP932
//   bench_core load [REPEATS]     a user data file of 32767 entries, read and split
//   bench_core limits [REPEATS]   the largest files the limits take, read and split: every
//                                 entry at the line limit in CP932 kanji and in three-byte
//                                 UTF-8, and one entry among empty lines up to the size limit

#include "Cp932Codec.h"
#include "LargeInputs.h"
#include "Report.h"
#include "UserDataFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "bench_core: %s\n", what);
    std::exit(1);
}

// The one bad byte sends the whole line through the slow path, where a decoder that
// went a character at a time took seconds.
int benchDecode(int repeats)
{
    const QByteArray bytes = LargeInputs::longLineWithBadLastByte();
    Cp932Codec codec;
    QList<double> times;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer clock;
        clock.start();
        const QString text = codec.decode(bytes);
        times << nsToMs(clock.nsecsElapsed());
        if (text.size() != bytes.size() / 10 * 7 + 1)
            fail("the long line did not decode to its characters");
    }
    report("decode_long_line", times);
    return 0;
}

// Writes the bytes to the path, then times `repeats` loads of it, each of which must list
// `count` entries.
void timeLoads(const char *name, const QString &path, const QByteArray &bytes, qsizetype count,
               int repeats)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.flush())
        fail("could not write the user data file");
    file.close();
    QList<double> times;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer clock;
        clock.start();
        const ResultOf<UserDataFile> loaded = UserDataFile::load(path);
        times << nsToMs(clock.nsecsElapsed());
        if (!loaded.isOk() || loaded->entries().size() != count)
            fail("the user data file did not load whole");
    }
    report(name, times);
}

// A load that grows faster than the file shows here long before a user's file is large.
int benchLoad(int repeats)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        fail("no temporary folder");
    timeLoads("load_32767", folder.filePath(u"user.dat"_s),
              LargeInputs::numberedEntries(UserDataFile::MaxEntries), UserDataFile::MaxEntries,
              repeats);
    return 0;
}

// Loads of files as large as the limits let them be, each expected to list `count` entries.
int benchLimits(int repeats)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        fail("no temporary folder");
    const QString path = folder.filePath(u"user.dat"_s);
    auto atTheLimit = [](const QByteArray &start, const QByteArray &character, int bytesPerUnit) {
        QByteArray bytes = start;
        const QByteArray line =
            character.repeated(UserDataFile::MaxLineLength / bytesPerUnit) + "\r\n";
        bytes.reserve(start.size() + line.size() * UserDataFile::MaxEntries);
        for (qsizetype i = 0; i < UserDataFile::MaxEntries; ++i)
            bytes += line;
        return bytes;
    };
    QByteArray emptyLines = "(^_^)\r\n";
    emptyLines += QByteArray("\r\n").repeated((UserDataFile::MaxBytes - emptyLines.size()) / 2);
    timeLoads("load_limits_cp932", path, atTheLimit({}, "\x8a\xe7", 1), UserDataFile::MaxEntries,
              repeats);
    timeLoads("load_limits_utf8", path, atTheLimit("\xEF\xBB\xBF", "\xE9\xA1\x94", 1),
              UserDataFile::MaxEntries, repeats);
    timeLoads("load_limits_empty_lines", path, emptyLines, 1, repeats);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *mode = argc > 1 ? argv[1] : "";
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 10;
    if (repeats > 0 && std::strcmp(mode, "decode") == 0)
        return benchDecode(repeats);
    if (repeats > 0 && std::strcmp(mode, "load") == 0)
        return benchLoad(repeats);
    if (repeats > 0 && std::strcmp(mode, "limits") == 0)
        return benchLimits(repeats);
    std::fprintf(stderr,
                 "usage: bench_core decode [REPEATS] | load [REPEATS] | limits [REPEATS]\n");
    return 2;
}
