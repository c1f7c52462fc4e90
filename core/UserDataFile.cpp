#include "UserDataFile.h"

#include "Cp932Codec.h"
#include "TextFile.h"
#include "Utf8Codec.h"

#include <algorithm>

namespace {

constexpr QByteArrayView CrLf("\r\n");
constexpr QByteArrayView Lf("\n");
constexpr QByteArrayView Cr("\r");

// An empty entry or a line end inside one would not come back as the same line.
bool isOneLine(QStringView entry)
{
    return !entry.isEmpty() && !entry.contains(u'\r') && !entry.contains(u'\n');
}

// The first character of the text that CP932 cannot hold; 0 when each alone can.
char32_t firstNotInCp932(QStringView text)
{
    Cp932Codec codec;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype size =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        const QStringView character = text.sliced(i, size);
        if (!codec.encode(character, Cp932Codec::Escapes::Refuse))
            return character.toUcs4().value(0);
        i += size;
    }
    return 0;
}

// Lines are decoded a run at a time: for short lines the cost of each conversion call,
// not of each byte, is what a large file's load time is made of.
constexpr qsizetype LinesPerRun = 64;

// A run is the bytes from the start of its first line to the end of its last, line ends
// included but the last. Both codecs keep CR and LF (and never yield either from other
// bytes, not even after a broken sequence), so the text splits where the bytes did.
// Empty lines are no entries and are not kept.
void splitDecodedRun(QStringView text, QList<QStringView> &pieces)
{
    const qsizetype size = text.size();
    // As LineSplitter does with the bytes: the next CR and the next LF are looked for many
    // units at a time, each again only once passed.
    auto next = [&](char16_t c, qsizetype from) {
        const qsizetype at = from < size ? text.indexOf(QChar(c), from) : -1;
        return at < 0 ? size : at;
    };
    qsizetype start = 0;
    qsizetype nextCr = next(u'\r', 0);
    qsizetype nextLf = next(u'\n', 0);
    while (true) {
        const qsizetype i = std::min(nextCr, nextLf);
        if (i >= size)
            break;
        if (i > start)
            pieces.append(text.sliced(start, i - start));
        start = i == nextCr && i + 1 < size && text[i + 1] == u'\n' ? i + 2 : i + 1;
        if (nextCr < start)
            nextCr = next(u'\r', start);
        if (nextLf < start)
            nextLf = next(u'\n', start);
    }
    if (start < size)
        pieces.append(text.sliced(start));
}

// One codec for either encoding of a file.
class Decoder
{
public:
    explicit Decoder(UserDataFile::Encoding encoding)
        : m_encoding(encoding)
    {
    }
    QString operator()(QByteArrayView bytes)
    {
        if (m_encoding == UserDataFile::Encoding::Utf8)
            return Utf8Codec::decode(bytes);
        return m_cp932.decode(bytes);
    }

private:
    UserDataFile::Encoding m_encoding;
    Cp932Codec m_cp932;
};

// The number of the line that starts at this byte, counting from 1 (a byte order mark
// before it is no line of its own).
qsizetype lineNumberAt(QByteArrayView bytes, qsizetype start)
{
    const QList<LineSplitter::Line> before = LineSplitter::lines(bytes.first(start));
    const bool openPart = !before.isEmpty() && before.last().endSize == 0;
    return before.size() + 1 - (openPart ? 1 : 0);
}

Result tooManyEntries(const QString &path)
{
    return Result::tooManyEntries(UserDataFile::MaxEntries, path);
}

Result lineTooLong(const QString &path, qsizetype lineNumber)
{
    return Result::lineTooLong(UserDataFile::MaxLineLength, lineNumber, path);
}

} // namespace

UserDataFile::UserDataFile()
{
    m_format.lineEnd = CrLf;
}

UserDataFile::Scan UserDataFile::scan(QByteArrayView bytes, qsizetype maxLines)
{
    return scan(bytes, EncodingDetector::detect(bytes), maxLines);
}

UserDataFile::Scan UserDataFile::scan(QByteArrayView bytes, EncodingDetector::Detected detected,
                                      qsizetype maxLines)
{
    Scan scanned;
    Format &format = scanned.format;
    format.encoding = detected.encoding;
    format.bom = detected.bom;
    const qsizetype bodyStart = detected.bom ? EncodingDetector::Bom.size() : 0;
    const QByteArrayView body = bytes.sliced(bodyStart);
    LineSplitter::Scan split = LineSplitter::scan(body, LineSplitter::Empty::Skip, maxLines);
    scanned.lines = std::move(split.lines);
    for (LineSplitter::Line &line : scanned.lines)
        line.start += bodyStart;

    // Any byte but a line end is text, and makes a line of its own.
    format.isNew = !detected.bom && scanned.lines.isEmpty();
    // One kind alone is the file's; none, or a mix, is the program's own CR LF. LF alone
    // means no CR anywhere, CR alone no LF anywhere; CR LF, or both bytes apart, is CR LF
    // either way.
    if (split.anyLf && !split.anyCr)
        format.lineEnd = Lf;
    else if (split.anyCr && !split.anyLf)
        format.lineEnd = Cr;
    else
        format.lineEnd = CrLf;
    format.lastLineOpen = LineSplitter::endsInsideLine(body);
    return scanned;
}

ResultOf<UserDataFile> UserDataFile::load(const FolderFile &source)
{
    // A folder or anything else that is not a regular file counts as no file, the same
    // look-up the menus use to decide whether the file is there.
    if (!source.isFile())
        return UserDataFile();

    const QString &path = source.path();
    ResultOf<QByteArray> read = TextFile::read(source, MaxBytes);
    if (!read)
        return read.result();
    // Refused before anything is decoded, and found without keeping more lines than a
    // file may hold.
    Scan scanned = scan(*read, MaxEntries + 1);
    if (scanned.lines.size() > MaxEntries)
        return tooManyEntries(path);
    // A UTF-16 unit takes at most three bytes: a longer line is too long whatever it
    // decodes to.
    for (const LineSplitter::Line &line : std::as_const(scanned.lines)) {
        if (line.size > 3 * MaxLineLength)
            return lineTooLong(path, lineNumberAt(*read, line.start));
    }
    UserDataFile file = decoded(std::move(read).value(), scanned);
    for (qsizetype i = 0; i < file.m_entries.size(); ++i) {
        if (file.m_entries[i].size() > MaxLineLength)
            return lineTooLong(path, lineNumberAt(file.m_bytes, file.m_lines[i].start));
    }
    return file;
}

UserDataFile UserDataFile::parse(QByteArray bytes)
{
    const Scan scanned = scan(bytes);
    return decoded(std::move(bytes), scanned);
}

UserDataFile UserDataFile::decoded(QByteArray bytes, const Scan &scanned)
{
    UserDataFile file;
    file.m_bytes = std::move(bytes);
    file.m_format = scanned.format;
    const QList<LineSplitter::Line> &lines = scanned.lines;
    const QByteArrayView all(file.m_bytes);

    file.m_entries.reserve(lines.size());
    file.m_lines.reserve(lines.size());
    Decoder decode(file.m_format.encoding);
    QList<QStringView> pieces;
    auto take = [&](const LineSplitter::Line &line, QString text) {
        file.m_entries.append(std::move(text));
        file.m_lines.append(line);
    };
    for (qsizetype first = 0; first < lines.size(); first += LinesPerRun) {
        const qsizetype count = std::min(LinesPerRun, lines.size() - first);
        const LineSplitter::Line &last = lines[first + count - 1];
        const qsizetype runStart = lines[first].start;
        const QString text = decode(all.sliced(runStart, last.start + last.size - runStart));
        pieces.clear();
        splitDecodedRun(text, pieces);
        if (pieces.size() == count) {
            for (qsizetype i = 0; i < count; ++i) {
                if (!pieces[i].isEmpty())
                    take(lines[first + i], pieces[i].toString());
            }
            continue;
        }
        // Not expected to happen; line by line is always right, only slower.
        for (qsizetype i = first; i < first + count; ++i) {
            if (lines[i].size > 0)
                take(lines[i], decode(all.sliced(lines[i].start, lines[i].size)));
        }
    }
    return file;
}

std::optional<UserDataFile::Addition> UserDataFile::additionFor(const Format &format,
                                                                QStringView text)
{
    if (!isOneLine(text))
        return std::nullopt;
    Addition addition;
    addition.made = {format.encoding, format.bom, format.lineEnd.toByteArray(), format.lastLineOpen,
                     format.isNew};
    std::optional<QByteArray> encoded;
    if (format.isNew) {
        // Its empty lines, if any, go: a byte order mark has to come first.
        encoded = Utf8Codec::encode(text);
        if (!encoded)
            return std::nullopt;
        addition.entry = text.toString();
        addition.wholeFile = true;
        addition.bytes = EncodingDetector::Bom.toByteArray();
        addition.bytes += *encoded;
        addition.bytes += CrLf;
        addition.lineSize = encoded->size();
        return addition;
    }
    if (format.encoding == Encoding::Utf8) {
        encoded = Utf8Codec::encode(text);
        if (encoded)
            addition.entry = text.toString();
    } else {
        Cp932Codec codec;
        encoded = codec.encode(Cp932Codec::withTwins(text), Cp932Codec::Escapes::Refuse);
        if (encoded)
            addition.entry = codec.decode(*encoded);
    }
    if (!encoded)
        return std::nullopt;

    // A line typed by hand without its end would otherwise run into the new entry.
    if (format.lastLineOpen) {
        addition.bytes += format.lineEnd;
        addition.closing = format.lineEnd.size();
    }
    addition.bytes += *encoded;
    addition.lineSize = encoded->size();
    addition.bytes += format.lineEnd;

    // Either way the file reads as it did: a UTF-8 line keeps a valid file valid, and in a
    // CP932 file a byte that is no valid UTF-8 stands before a byte of the file's own, or
    // before the line end that closes its last line, which nothing added can make right.
    return addition;
}

Result UserDataFile::refusalFor(const Format &format, QStringView text)
{
    const Encoding encoding = format.isNew ? Encoding::Utf8 : format.encoding;
    char32_t character = 0;
    if (encoding == Encoding::Cp932) {
        character = firstNotInCp932(Cp932Codec::withTwins(text));
    } else {
        // Only a lone surrogate is beyond UTF-8.
        for (qsizetype i = 0; i < text.size() && character == 0; ++i) {
            if (!text[i].isSurrogate())
                continue;
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else
                character = text[i].unicode();
        }
    }
    // Not expected: a line is refused for one of its characters.
    if (character == 0)
        return Result::failure(Result::Code::Unencodable);
    return Result::unstorable(character, QString::fromLatin1(EncodingDetector::nameOf(encoding)));
}

std::optional<UserDataFile::Addition> UserDataFile::addition(QStringView text) const
{
    return additionFor(m_format, text);
}

void UserDataFile::add(const Addition &addition)
{
    if (addition.wholeFile && m_format.isNew) {
        *this = parse(addition.bytes);
        return;
    }
    // A whole new file made for a file that held entries when these bytes were read: the
    // file has changed on disk since, and the bytes here go on differing from it, so that
    // a deletion is refused.
    const qsizetype oldSize = m_bytes.size();
    const qsizetype lineStart =
        addition.wholeFile ? EncodingDetector::Bom.size() : addition.closing;
    if (addition.closing > 0 && !m_lines.isEmpty() && m_lines.last().end() == oldSize
        && m_lines.last().endSize == 0)
        m_lines.last().endSize = addition.closing;
    m_bytes += addition.bytes;
    m_lines.append(LineSplitter::Line{oldSize + lineStart, addition.lineSize,
                                      addition.bytes.size() - lineStart - addition.lineSize});
    m_entries.append(addition.entry);
    // Made for these very bytes, the addition leaves the format as it was but for the
    // last line, which it ends: its line ends are the file's own, a valid UTF-8 line
    // keeps a valid file valid, and an invalid byte of a CP932 file stays invalid before
    // a line end. Made for another file, the bytes are looked at again.
    const Addition::Made &made = addition.made;
    if (!addition.wholeFile && !made.isNew && !m_format.isNew && made.encoding == m_format.encoding
        && made.bom == m_format.bom && made.lineEnd == m_format.lineEnd
        && made.lastLineOpen == m_format.lastLineOpen)
        m_format.lastLineOpen = false;
    else
        m_format = scan(m_bytes).format;
}

std::optional<UserDataFile::Cut> UserDataFile::cutFor(qsizetype index) const
{
    if (index < 0 || index >= m_entries.size())
        return std::nullopt;
    Cut cut;
    cut.index = index;
    cut.detected = {m_format.encoding, m_format.bom};
    // The last entry gone, the file is one empty line (after its byte order mark).
    if (m_entries.size() == 1) {
        cut.lastEntry = true;
        return cut;
    }

    // The lines left must read as they did. Valid UTF-8 less a line is still valid, so a
    // UTF-8 file keeps reading as UTF-8; only a first line left that starts with U+FEFF
    // would pass for a byte order mark and lose that character, and a mark is then put in
    // front of it. CP932 lines left that are valid UTF-8 would read as UTF-8, and CP932
    // has no mark to keep them CP932: refused, unless they are ASCII alone, which reads
    // the same either way (a registration then writes UTF-8, as into any ASCII file).
    // A file marked as UTF-8 keeps its mark, and one read as UTF-8 without a mark was
    // valid throughout, so only a CP932 file is looked at again.
    //
    // The bytes before the line end in a line end or are none, and those after it start
    // a line: no character runs across where the two meet, so each is looked at alone.
    const QByteArrayView before = QByteArrayView(m_bytes).first(m_lines[index].start);
    const QByteArrayView after = QByteArrayView(m_bytes).sliced(m_lines[index].end());
    QByteArray head =
        before.first(std::min(before.size(), EncodingDetector::Bom.size())).toByteArray();
    head += after.first(std::min(after.size(), EncodingDetector::Bom.size() - head.size()));
    const bool marked = head == EncodingDetector::Bom;
    const EncodingDetector::Detected was = cut.detected;
    if (m_format.encoding == Encoding::Cp932) {
        if (marked)
            cut.detected = {Encoding::Utf8, true};
        else if (Utf8Codec::isValid(before) && Utf8Codec::isValid(after))
            cut.detected = {Encoding::Utf8, false};
    } else if (!m_format.bom && marked) {
        cut.detected.bom = true;
    }
    if (cut.detected != was) {
        if (m_format.encoding == Encoding::Utf8) {
            cut.markAdded = true;
            cut.detected = {Encoding::Utf8, true};
        } else if (!EncodingDetector::isAscii(before) || !EncodingDetector::isAscii(after)) {
            return std::nullopt;
        }
    }
    return cut;
}

QList<QByteArrayView> UserDataFile::piecesLeft(const Cut &cut) const
{
    const QByteArrayView mark =
        m_format.bom || cut.markAdded ? EncodingDetector::Bom : QByteArrayView();
    if (cut.lastEntry)
        return {mark, m_format.lineEnd};
    const LineSplitter::Line &gone = m_lines[cut.index];
    const QByteArrayView all(m_bytes);
    if (cut.markAdded)
        return {mark, all.first(gone.start), all.sliced(gone.end())};
    return {all.first(gone.start), all.sliced(gone.end())};
}

void UserDataFile::take(const Cut &cut)
{
    if (cut.lastEntry) {
        QByteArray bytes;
        for (QByteArrayView piece : piecesLeft(cut))
            bytes += piece;
        *this = parse(std::move(bytes));
        return;
    }
    // In place: the bytes after the line move down, and the file is not copied (unless
    // another copy of this object shares them).
    const LineSplitter::Line gone = m_lines[cut.index];
    m_bytes.remove(gone.start, gone.end() - gone.start);
    if (cut.markAdded)
        m_bytes.prepend(EncodingDetector::Bom);

    // The lines are found again rather than moved: a line ended by CR alone, then the
    // line gone, then an empty line ended by LF, and the CR and that LF are now one line
    // end. The lines with an entry stay the same, and no decoding is needed for them.
    Scan scanned = scan(m_bytes, cut.detected);
    if (scanned.lines.size() != m_entries.size() - 1) {
        *this = parse(std::move(m_bytes)); // not expected; a load is always right, only slower
        return;
    }
    m_format = scanned.format;
    m_lines = std::move(scanned.lines);
    m_entries.removeAt(cut.index);
}

std::optional<UserDataFile> UserDataFile::without(qsizetype index) const
{
    const std::optional<Cut> cut = cutFor(index);
    if (!cut)
        return std::nullopt;
    UserDataFile after = *this;
    after.take(*cut);
    return after;
}

ResultOf<UserDataFile::Addition> UserDataFile::append(const FolderFile &file, const QString &text)
{
    const QString &path = file.path();
    // Checked before anything touches the file: a refused entry writes nothing.
    if (!isOneLine(text))
        return Result::failure(Result::Code::NotOneLine);
    if (text.size() > MaxLineLength)
        return lineTooLong(path, 0);

    // The encoding and line end are the file's as it is now, whatever was loaded.
    QByteArray bytes;
    if (file.isFile()) {
        ResultOf<QByteArray> read = TextFile::read(file, MaxBytes);
        if (!read)
            return read.result();
        bytes = std::move(read).value();
    }
    const Scan scanned = scan(bytes, MaxEntries);
    if (scanned.lines.size() >= MaxEntries)
        return tooManyEntries(path);
    const Format &format = scanned.format;
    std::optional<Addition> addition = additionFor(format, text);
    if (!addition)
        return refusalFor(format, text);
    // Empty lines of a file that counts as new are replaced, as a deletion replaces.
    const Result appended = addition->wholeFile && !bytes.isEmpty()
        ? TextFile::replace(file, addition->bytes, bytes)
        : TextFile::append(file, addition->bytes, MaxBytes);
    if (!appended)
        return appended;
    return std::move(*addition);
}

Result UserDataFile::remove(const FolderFile &file, UserDataFile &loaded, qsizetype index)
{
    const QString &path = file.path();
    if (index < 0 || index >= loaded.entries().size())
        return Result::failure(Result::Code::NoSuchEntry, {}, path);
    // The file may have been edited since the list was filled; taking out the bytes of
    // what was loaded would then cut into those edits.
    if (!file.isFile())
        return Result::failure(Result::Code::ChangedOnDisk, {}, path);
    const std::optional<Cut> cut = loaded.cutFor(index);
    if (!cut) {
        // Refused for the loaded bytes; a file edited since is what the user hears of first.
        const ResultOf<bool> unchanged = TextFile::holds(file, loaded.bytes(), MaxBytes);
        if (!unchanged)
            return unchanged.result();
        if (!*unchanged)
            return Result::failure(Result::Code::ChangedOnDisk, {}, path);
        return Result::failure(Result::Code::EncodingWouldChange, {}, path);
    }
    // Written from the loaded bytes as they stand. The replace's last look, right before
    // the rename, is the one read of the file: it compares the file with them, so an edit
    // since the load (by a program that takes no lock as well) leaves the file as it is.
    // Only once the file is replaced do they lose the line.
    if (Result replaced = TextFile::replace(file, loaded.piecesLeft(*cut), loaded.bytes());
        !replaced)
        return replaced;
    loaded.take(*cut);
    return Result::ok();
}
