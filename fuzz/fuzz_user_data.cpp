// The user data load, and the rewrite a deletion makes from what it listed.
#include "FuzzSupport.h"

#include "Cp932Codec.h"
#include "LineSplitter.h"
#include "UserDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Cp932Codec codec;
    const QByteArrayView bytes = fuzzBytes(data, size);
    const QStringList entries = UserDataFile::parse(bytes);

    // What a line-by-line reading lists, and the bytes of a file that holds the same
    // lines, each ended by CR LF, without the empty ones.
    QStringList lineByLine;
    QByteArray normalised;
    for (const QByteArrayView line : LineSplitter::split(bytes)) {
        if (line.isEmpty())
            continue;
        lineByLine.append(codec.decode(line));
        normalised += line.toByteArray() + "\r\n";
    }
    if (normalised.isEmpty())
        normalised = "\r\n";
    FUZZ_CHECK(entries == lineByLine);
    for (const QString &entry : entries)
        FUZZ_CHECK(!entry.isEmpty() && !entry.contains(u'\r') && !entry.contains(u'\n'));

    // Rewriting what was listed gives back every line's bytes: no entry is refused, none
    // altered. Reading that again lists the same entries.
    const std::optional<QByteArray> rewritten = UserDataFile::format(entries);
    FUZZ_CHECK(rewritten.has_value());
    FUZZ_CHECK(*rewritten == normalised);
    FUZZ_CHECK(UserDataFile::parse(*rewritten) == entries);
    return 0;
}
