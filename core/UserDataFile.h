#pragma once

#include "EncodingDetector.h"
#include "FolderFile.h"
#include "LineSplitter.h"
#include "Result.h"
#include "ResultOf.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

// The user's own emoticons: one entry per non-empty line of a text file in CP932 or UTF-8
// (EncodingDetector tells which), with whatever line ends a text editor left in it.
//
// The file is the bytes it was read from, and each entry knows its own bytes in them, so
// a deletion takes out exactly that entry's line and line end, and a registration adds
// one line in the file's own encoding and line end: no other byte of the file changes,
// neither a byte order mark, nor an empty line, nor a byte of no character (the two
// exceptions are at without()), and every other entry reads as before. A file never
// comes to hold bytes of both encodings: a file of ASCII alone reads as UTF-8 and takes
// UTF-8, a CP932 file from Windows takes CP932.
//
// A file with no byte order mark and no entry line (none at all, 0 bytes, the empty line
// a last deletion leaves) counts as new: the registration makes it UTF-8 with a byte
// order mark and CR LF, which every Linux editor opens right and which holds any text.
class UserDataFile
{
public:
    using Encoding = EncodingDetector::Encoding;

    // What a registration appends, and the entry as the file then holds it (a look-alike
    // twin where CP932 has only that).
    struct Addition {
        QByteArray bytes;
        QString entry;
        qsizetype closing = 0;  // the line end that first ends an open last line
        qsizetype lineSize = 0; // the new line without its line end
        // The file counted as new: the bytes are the whole file, to replace what it held.
        bool wholeFile = false;

    private:
        friend class UserDataFile;
        // The file as the addition was made for it: a file that still reads so takes the
        // addition without being looked at again.
        struct Made {
            Encoding encoding = Encoding::Cp932;
            bool bom = false;
            QByteArray lineEnd;
            bool lastLineOpen = false;
            bool isNew = true;
        } made;
    };

    // The list's positions are 16-bit signed numbers, so it holds at most this many.
    static constexpr qsizetype MaxEntries = 32767;
    // In UTF-16 code units, as the register dialog's text box counts them. No kaomoji
    // comes near it, and the fullest file of such lines still loads, drops down and
    // copies within a second; a longer line is no entry but a file that was never a list.
    static constexpr qsizetype MaxLineLength = 1024;
    // A file past either limit is refused (TooManyEntries, LineTooLong), the reason
    // naming the limit, rather than freezing the window or running out of memory; nor
    // does a registration add an entry to a full file.
    //
    // Large enough for the fullest file the limits allow (a byte order mark, then every
    // entry at the line limit in three-byte UTF-8); a larger one (a disk image chosen by
    // mistake, a sparse file) is refused on its size alone (TooLarge), unread. Nor does an
    // append make a file larger.
    static constexpr qint64 MaxBytes = 3 + qint64(MaxEntries) * (3 * MaxLineLength + 2);

    // A missing file, or one of 0 bytes: no entries, counts as new.
    UserDataFile();

    // A missing file holds no entries and is no failure; one above MaxBytes is TooLarge,
    // one past MaxEntries or MaxLineLength is TooManyEntries or LineTooLong.
    static ResultOf<UserDataFile> load(const FolderFile &file);
    static UserDataFile parse(QByteArray bytes);

    const QByteArray &bytes() const { return m_bytes; }
    // File order; empty lines skipped.
    const QStringList &entries() const { return m_entries; }
    Encoding encoding() const { return m_format.encoding; }
    // Only the tests and the fuzz target ask: the format a load found is theirs to check.
    bool hasBom() const { return m_format.bom; }
    // The line end a registration writes: LF when at least one line is ended and all
    // ended lines end in LF, CR alone likewise, CR LF otherwise.
    QByteArrayView lineEnd() const { return m_format.lineEnd; }
    // Where the entry stands in bytes(): its line and its line end. Only the tests and
    // the fuzz target ask, to check that a deletion keeps every other line where it was.
    const LineSplitter::Line &entryLine(qsizetype index) const { return m_lines[index]; }
    // No byte order mark and no entry line: a registration writes it anew (see above).
    // Only the tests and the fuzz target ask; addition() follows it.
    bool countsAsNew() const { return m_format.isNew; }

    // What registering the text would append; nullopt when it is not one line that the
    // file's encoding holds. A file of ASCII alone reads as UTF-8, and takes UTF-8.
    std::optional<Addition> addition(QStringView text) const;
    // The file with an addition made on these very bytes appended.
    void add(const Addition &addition);
    // The file once the entry is gone: its bytes less that entry's line and line end. The
    // last entry gone, it is the byte order mark (if any) and one empty line in the file's
    // line end. A UTF-8 file whose first line left starts with U+FEFF gets a byte order
    // mark in front, so that the character is not taken for one; nullopt when CP932 lines
    // left would read as UTF-8, unless they are ASCII alone. Either way the lines left
    // read as the same entries, and in the same encoding but for ASCII alone.
    std::optional<UserDataFile> without(qsizetype index) const;

    // Appends the text as one line, creating the file, or writes the file anew when it
    // counts as new, and gives what was appended. NotOneLine, and nothing written, for an
    // empty text or one with a line end; Unencodable when addition() refuses it for the
    // file as it is now, unstorable() then naming the character to blame. TooManyEntries
    // when the file is full, LineTooLong for a text longer than an entry may be.
    static ResultOf<Addition> append(const FolderFile &file, const QString &text);
    // Removes the entry from the file, which has to hold exactly the bytes loaded
    // (ChangedOnDisk, and nothing written, when it does not, checked again right before
    // the replace); `loaded` is then the file less the entry, as without() gives it, and
    // on any failure stays as it was. NoSuchEntry for an index the loaded file has no
    // entry at; EncodingWouldChange when the lines left would read as another encoding.
    static Result remove(const FolderFile &file, UserDataFile &loaded, qsizetype index);

private:
    struct Format {
        Encoding encoding = Encoding::Cp932;
        bool bom = false;
        QByteArrayView lineEnd;
        bool lastLineOpen = false;
        bool isNew = true;
    };
    // What one pass over the bytes finds: their format, and the lines that hold an entry
    // (their starts in the whole bytes, past a byte order mark), at most maxLines of them.
    struct Scan {
        Format format;
        QList<LineSplitter::Line> lines;
    };
    static Scan scan(QByteArrayView bytes, EncodingDetector::Detected detected,
                     qsizetype maxLines = LineSplitter::NoLimit);
    static Scan scan(QByteArrayView bytes, qsizetype maxLines = LineSplitter::NoLimit);
    // How an entry's line is taken out, as without() describes it.
    struct Cut {
        qsizetype index = 0;
        // The last entry gone: the file is its byte order mark, if any, and one empty line.
        bool lastEntry = false;
        // A UTF-8 file whose first line left starts with U+FEFF.
        bool markAdded = false;
        EncodingDetector::Detected detected; // what the bytes left read as
    };
    // nullopt when there is no such entry, or the lines left would read as another
    // encoding.
    std::optional<Cut> cutFor(qsizetype index) const;
    // The bytes left, in order, as parts of bytes() and constants.
    QList<QByteArrayView> piecesLeft(const Cut &cut) const;
    // Takes the line out of these very bytes.
    void take(const Cut &cut);
    // Decodes the entries of lines found by scan().
    static UserDataFile decoded(QByteArray bytes, const Scan &scanned);
    static std::optional<Addition> additionFor(const Format &format, QStringView text);
    // Why additionFor() refuses a text that is one line.
    static Result refusalFor(const Format &format, QStringView text);

    QByteArray m_bytes;
    Format m_format;
    QStringList m_entries;
    QList<LineSplitter::Line> m_lines; // one for each entry
};
