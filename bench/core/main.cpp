// Timings of the core's work on large inputs, with no window and no display. Each
// figure is printed as one line:
//   RESULT <name> <median> <min> <max> <runs>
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

// A load that grows faster than the file shows here long before a user's file is large.
int benchLoad(int repeats)
{
    constexpr int Count = UserDataFile::MaxEntries;
    QTemporaryDir folder;
    if (!folder.isValid())
        fail("no temporary folder");
    const QString path = folder.filePath(u"user.dat"_s);
    const QByteArray bytes = LargeInputs::numberedEntries(Count);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        fail("could not write the user data file");
    file.close();

    QList<double> times;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer clock;
        clock.start();
        const ResultOf<UserDataFile> loaded = UserDataFile::load(path);
        times << nsToMs(clock.nsecsElapsed());
        if (!loaded.isOk() || loaded->entries().size() != Count)
            fail("the user data file did not load whole");
    }
    report("load_32767", times);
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
        const QByteArray line = character.repeated(UserDataFile::MaxLineLength / bytesPerUnit) + "\r\n";
        bytes.reserve(start.size() + line.size() * UserDataFile::MaxEntries);
        for (qsizetype i = 0; i < UserDataFile::MaxEntries; ++i)
            bytes += line;
        return bytes;
    };
    QByteArray emptyLines = "(^_^)\r\n";
    emptyLines += QByteArray("\r\n").repeated((UserDataFile::MaxBytes - emptyLines.size()) / 2);
    const struct {
        const char *name;
        QByteArray bytes;
        qsizetype count;
    } files[] = {
        {"load_limits_cp932", atTheLimit({}, "\x8a\xe7", 1), UserDataFile::MaxEntries},
        {"load_limits_utf8", atTheLimit("\xEF\xBB\xBF", "\xE9\xA1\x94", 1), UserDataFile::MaxEntries},
        {"load_limits_empty_lines", emptyLines, 1},
    };
    for (const auto &[name, bytes, count] : files) {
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
                fail("a file within the limits did not load whole");
        }
        report(name, times);
    }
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
    std::fprintf(stderr, "usage: bench_core decode [REPEATS] | load [REPEATS] | limits [REPEATS]\n");
    return 2;
}
