#include "UserDataFile.h"

#include "Cp932Codec.h"
#include "LineSplitter.h"
#include "ProgramPaths.h"
#include "TextFile.h"

#include <QFile>

#include <algorithm>

namespace {

constexpr QByteArrayView lineEnd("\r\n");

// An empty entry or a line end inside one would not come back as the same line.
bool isOneLine(QStringView entry)
{
    return !entry.isEmpty() && !entry.contains(u'\r') && !entry.contains(u'\n');
}

// Lines are decoded a run at a time: for short lines the cost of each conversion call,
// not of each byte, is what a large file's load time is made of.
constexpr qsizetype linesPerRun = 64;

// A run is the bytes from the start of its first line to the end of its last, line ends
// included but the last. Decoding keeps CR and LF (and never yields either from other
// bytes, not even after a broken lead byte), so the text splits where the bytes did.
void splitDecodedRun(QStringView text, QList<QStringView> &pieces)
{
    const char16_t *const units = text.utf16();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = units[i];
        if (c != u'\r' && c != u'\n')
            continue;
        pieces.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < size && units[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    pieces.append(text.sliced(start));
}

// Only the last byte decides whether the file's last line still lacks its end, so the
// file is not read whole for it.
Result lastLineIsOpen(const QString &path, bool &open)
{
    open = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result::failure(Result::Code::OpenFailed, file.errorString(), path);
    const qint64 size = file.size();
    if (size == 0)
        return Result::ok();
    if (!file.seek(size - 1))
        return Result::failure(Result::Code::ReadFailed, file.errorString(), path);
    const QByteArray last = file.read(1);
    if (last.size() != 1)
        return Result::failure(Result::Code::ReadFailed, file.errorString(), path);
    open = LineSplitter::endsInsideLine(last);
    return Result::ok();
}

} // namespace

UserDataFile::LoadResult UserDataFile::load(const QString &path)
{
    LoadResult loaded;
    // A folder or anything else that is not a regular file counts as no file, the same
    // look-up the menus use to decide whether the file is there.
    if (!ProgramPaths::fileExists(path))
        return loaded;

    const TextFile::ReadResult read = TextFile::read(path);
    if (!read.result) {
        loaded.result = read.result;
        return loaded;
    }
    loaded.entries = parse(read.bytes);
    return loaded;
}

QStringList UserDataFile::parse(QByteArrayView bytes)
{
    QStringList entries;
    const QList<QByteArrayView> lines = LineSplitter::split(bytes);
    entries.reserve(lines.size());
    Cp932Codec codec;
    QList<QStringView> pieces;
    for (qsizetype first = 0; first < lines.size(); first += linesPerRun) {
        const qsizetype count = std::min(linesPerRun, lines.size() - first);
        const QByteArrayView last = lines[first + count - 1];
        const char *begin = lines[first].data();
        const QString text = codec.decode(
            QByteArrayView(begin, last.data() + last.size() - begin));
        pieces.clear();
        splitDecodedRun(text, pieces);
        if (pieces.size() == count) {
            for (const QStringView piece : std::as_const(pieces)) {
                if (!piece.isEmpty())
                    entries.append(piece.toString());
            }
            continue;
        }
        // Not expected to happen; line by line is always right, only slower.
        for (qsizetype i = first; i < first + count; ++i) {
            if (!lines[i].isEmpty())
                entries.append(codec.decode(lines[i]));
        }
    }
    return entries;
}

bool UserDataFile::canStore(QStringView entry)
{
    if (!isOneLine(entry))
        return false;
    Cp932Codec codec;
    return codec.encode(entry, Cp932Codec::Escapes::Refuse).has_value();
}

Result UserDataFile::append(const QString &path, const QString &entry)
{
    // Checked before anything touches the file: a refused entry writes nothing.
    if (!isOneLine(entry))
        return Result::failure(Result::Code::Unencodable);
    Cp932Codec codec;
    const std::optional<QByteArray> encoded = codec.encode(entry, Cp932Codec::Escapes::Refuse);
    if (!encoded)
        return Result::failure(Result::Code::Unencodable);

    QByteArray bytes;
    if (ProgramPaths::fileExists(path)) {
        // A line typed by hand without its end would otherwise run into the new entry.
        bool open = false;
        const Result checked = lastLineIsOpen(path, open);
        if (!checked)
            return checked;
        if (open)
            bytes.append(lineEnd);
    }
    bytes.append(*encoded);
    bytes.append(lineEnd);
    return TextFile::append(path, bytes);
}

Result UserDataFile::rewrite(const QString &path, const QStringList &expected,
                             const QStringList &entries)
{
    // The file may have been edited since the list was filled; writing the list back
    // then would throw those edits away.
    const LoadResult current = load(path);
    if (!current.result)
        return current.result;
    if (current.entries != expected)
        return Result::failure(Result::Code::ChangedOnDisk);

    const std::optional<QByteArray> bytes = format(entries);
    if (!bytes)
        return Result::failure(Result::Code::Unencodable);
    return TextFile::replace(path, *bytes);
}

std::optional<QByteArray> UserDataFile::format(const QStringList &entries)
{
    if (entries.isEmpty())
        return QByteArray(lineEnd.data(), lineEnd.size());
    for (const QString &entry : entries) {
        if (!isOneLine(entry))
            return std::nullopt;
    }
    // One conversion for all the lines: for short lines the cost of each conversion call,
    // not of each character, is what a large file's rewrite is made of. CR and LF are
    // single bytes that are never part of a two-byte character, so the joined lines encode
    // to the lines' encodings with a line end after each, and fail where one of them would.
    // Escapes allowed: a line that could not be decoded goes back as the bytes it was.
    const QString lineEndText = QStringLiteral("\r\n");
    QString text = entries.join(lineEndText);
    text += lineEndText;
    Cp932Codec codec;
    return codec.encode(text, Cp932Codec::Escapes::Allow);
}
