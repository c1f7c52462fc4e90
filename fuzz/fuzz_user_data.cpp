// The user data load, and what a deletion and a registration make of the file's bytes.
#include "FuzzSupport.h"

#include "Cp932Codec.h"
#include "EncodingDetector.h"
#include "LineSplitter.h"
#include "UserDataFile.h"
#include "Utf8Codec.h"

using namespace Qt::StringLiterals;

namespace {

// The entries a line-by-line reading lists: the mark is no part of the first line.
QStringList lineByLine(QByteArrayView bytes, EncodingDetector::Detected detected)
{
    static Cp932Codec codec;
    const QByteArrayView body = bytes.sliced(detected.bom ? EncodingDetector::Bom.size() : 0);
    QStringList entries;
    for (const QByteArrayView line : LineSplitter::split(body)) {
        if (line.isEmpty())
            continue;
        entries.append(detected.encoding == EncodingDetector::Encoding::Utf8
                           ? Utf8Codec::decode(line)
                           : codec.decode(line));
    }
    return entries;
}

void checkSameAsParsed(const UserDataFile &file)
{
    const UserDataFile parsed = UserDataFile::parse(file.bytes());
    FUZZ_CHECK(file.entries() == parsed.entries());
    FUZZ_CHECK(file.encoding() == parsed.encoding() && file.hasBom() == parsed.hasBom());
    FUZZ_CHECK(file.lineEnd() == parsed.lineEnd());
    for (qsizetype i = 0; i < parsed.entries().size(); ++i)
        FUZZ_CHECK(file.entryLine(i) == parsed.entryLine(i));
}

// Deleting entry k takes out exactly its line's bytes and line end, except for the
// deletion that empties the file, and for a UTF-8 file whose first line left starts with
// U+FEFF, which gets a byte order mark; CP932 lines left that would read as UTF-8 are
// refused, unless they are ASCII alone. No entry left reads otherwise than before, and the
// file holds bytes of one encoding: the one it read as, or ASCII alone.
void checkDelete(const UserDataFile &file, qsizetype k)
{
    const QByteArray &bytes = file.bytes();
    const std::optional<UserDataFile> after = file.without(k);
    QStringList expected = file.entries();
    expected.removeAt(k);
    if (file.entries().size() == 1) {
        FUZZ_CHECK(after.has_value());
        QByteArray emptied = file.hasBom() ? EncodingDetector::Bom.toByteArray() : QByteArray();
        emptied += file.lineEnd();
        FUZZ_CHECK(after->bytes() == emptied);
        FUZZ_CHECK(after->entries().isEmpty());
        return;
    }
    const LineSplitter::Line &line = file.entryLine(k);
    const QByteArray cut = bytes.first(line.start) + bytes.sliced(line.end());
    const EncodingDetector::Detected before{file.encoding(), file.hasBom()};
    const EncodingDetector::Detected detected = EncodingDetector::detect(cut);
    if (!after) {
        FUZZ_CHECK(file.encoding() == EncodingDetector::Encoding::Cp932);
        FUZZ_CHECK(detected.encoding == EncodingDetector::Encoding::Utf8);
        FUZZ_CHECK(!EncodingDetector::isAscii(cut));
        return;
    }
    if (after->bytes() != cut) {
        FUZZ_CHECK(file.encoding() == EncodingDetector::Encoding::Utf8 && !file.hasBom());
        FUZZ_CHECK(cut.startsWith(EncodingDetector::Bom));
        FUZZ_CHECK(after->bytes() == EncodingDetector::Bom.toByteArray() + cut);
    } else if (detected != before) {
        FUZZ_CHECK(file.encoding() == EncodingDetector::Encoding::Cp932);
        FUZZ_CHECK(EncodingDetector::isAscii(cut));
    }
    FUZZ_CHECK(after->entries() == expected);
    FUZZ_CHECK(after->encoding() == file.encoding() || EncodingDetector::isAscii(after->bytes()));
    checkSameAsParsed(*after);
}

// A registration appends its line in the file's encoding and the file reads as that same
// encoding after it, so it never holds bytes of both; a file that counts as new is written
// anew, UTF-8 with a byte order mark. Either way every other entry reads as before.
void checkAdd(const UserDataFile &file, const QString &text)
{
    const std::optional<UserDataFile::Addition> addition = file.addition(text);
    if (!addition)
        return;
    UserDataFile after = file;
    after.add(*addition);
    FUZZ_CHECK(addition->wholeFile == file.countsAsNew());
    if (addition->wholeFile) {
        FUZZ_CHECK(after.bytes() == addition->bytes);
        FUZZ_CHECK(after.encoding() == EncodingDetector::Encoding::Utf8 && after.hasBom());
    } else {
        FUZZ_CHECK(after.bytes() == file.bytes() + addition->bytes);
        FUZZ_CHECK(after.encoding() == file.encoding() && after.hasBom() == file.hasBom());
    }
    FUZZ_CHECK(after.entries() == file.entries() + QStringList{addition->entry});
    checkSameAsParsed(after);
    // The new entry can be deleted again, its line and no other byte.
    checkDelete(after, after.entries().size() - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes = fuzzBytes(data, size);
    const UserDataFile file = UserDataFile::parse(bytes.toByteArray());
    const EncodingDetector::Detected detected = EncodingDetector::detect(bytes);
    FUZZ_CHECK(file.encoding() == detected.encoding && file.hasBom() == detected.bom);
    FUZZ_CHECK(file.entries() == lineByLine(bytes, detected));
    for (qsizetype i = 0; i < file.entries().size(); ++i) {
        const QString &entry = file.entries()[i];
        FUZZ_CHECK(!entry.isEmpty() && !entry.contains(u'\r') && !entry.contains(u'\n'));
        const LineSplitter::Line &line = file.entryLine(i);
        FUZZ_CHECK(line.size > 0 && line.end() <= bytes.size());
    }

    // Every entry's deletion when there are few; the first, the middle and the last of many.
    const qsizetype count = file.entries().size();
    if (count <= 64) {
        for (qsizetype k = 0; k < count; ++k)
            checkDelete(file, k);
    } else {
        for (const qsizetype k : {qsizetype(0), count / 2, count - 1})
            checkDelete(file, k);
    }

    for (const QString &text :
         {u"x"_s, u"(・∀・)"_s, u"〜"_s, u"燿ｱ"_s, u"😀"_s, u"ﾉｼ"_s, u"(´Д`)"_s, u"(´ー`)"_s})
        checkAdd(file, text);
    return 0;
}
