#pragma once

#include <QString>

#include <optional>

// The outcome of an operation that can fail: a code the UI words, with what a message
// needs (the system's own reason, strerror text or Qt's errorString; the file it
// concerns; the character refused and the encoding; the limit passed and the line).
class [[nodiscard]] Result
{
public:
    enum class Code {
        Ok,
        OpenFailed, // the file or its folder could not be opened or created
        ReadFailed,
        WriteFailed,         // a short write, a failed flush or commit
        Unencodable,         // the text holds a character the file's encoding cannot store
        NotOneLine,          // an empty text or one with a line end, which would not read back as
                             // one entry
        ChangedOnDisk,       // the file no longer holds what the list shows
        NoSuchEntry,         // no entry at that index of the list shown, or no list shown
        EncodingWouldChange, // what a deletion leaves would read as another encoding
        LaunchFailed,        // no program could be started
        NameRefused,         // not a name a user data file may have
        NameNotUtf8,         // a name on disk that is no valid UTF-8, which the program cannot
                             // write back
        ProgramFile,         // one of the program's own files, which are never user data
        NotRegularFile,      // a FIFO, a device, a socket or a folder where a file should be
        TooLarge,            // more bytes than the program takes in one file
        Busy,                // another copy kept the file locked longer than a user waits
        LinkNotOwned,        // a symbolic link of another user on the way to the file
        OwnedByAnother,      // a file of another user where the program's own should be
        TooManyEntries,      // more entries than the list can hold
        LineTooLong,         // a line longer than an entry may be
    };

    Result() = default;
    static Result ok() { return {}; }
    static Result failure(Code code, QString reason = {}, QString path = {})
    {
        return Result(code, std::move(reason), std::move(path));
    }

    // The failures the program finds itself; they carry no reason of the system's, and the
    // UI words them from the code and the data.
    static Result notRegularFile(QString path)
    {
        return failure(Code::NotRegularFile, {}, std::move(path));
    }
    static Result tooLarge(QString path) { return failure(Code::TooLarge, {}, std::move(path)); }
    // A text refused for one of its characters, which the file's encoding cannot hold.
    struct Unstorable {
        char32_t character = 0;
        QString encoding; // as users know it: "CP932"
    };
    static Result unstorable(char32_t character, QString encoding)
    {
        Result result(Code::Unencodable, {}, {});
        result.m_unstorable = Unstorable{character, std::move(encoding)};
        return result;
    }
    // A name refused for this character (none: for no one character, as "." or ".."), or
    // with a limit for its length in bytes.
    static Result nameRefused(std::optional<char32_t> character = std::nullopt)
    {
        Result result(Code::NameRefused, {}, {});
        if (character)
            result.m_unstorable = Unstorable{*character, {}};
        return result;
    }
    static Result nameTooLong(qint64 limit)
    {
        Result result(Code::NameRefused, {}, {});
        result.m_limit = limit;
        return result;
    }
    static Result busy(QString path) { return failure(Code::Busy, {}, std::move(path)); }
    static Result linkNotOwned(QString path)
    {
        return failure(Code::LinkNotOwned, {}, std::move(path));
    }
    static Result programFile(QString path)
    {
        return failure(Code::ProgramFile, {}, std::move(path));
    }
    // More entries than `limit` (TooManyEntries).
    static Result tooManyEntries(qint64 limit, QString path)
    {
        Result result(Code::TooManyEntries, {}, std::move(path));
        result.m_limit = limit;
        return result;
    }
    // A line longer than `limit` characters (LineTooLong): the line's number in the file,
    // counted from 1, or 0 for a text not yet in one.
    static Result lineTooLong(qint64 limit, qsizetype lineNumber, QString path)
    {
        Result result(Code::LineTooLong, {}, std::move(path));
        result.m_limit = limit;
        result.m_lineNumber = lineNumber;
        return result;
    }

    bool isOk() const { return m_code == Code::Ok; }
    explicit operator bool() const { return isOk(); }
    Code code() const { return m_code; }
    const QString &reason() const { return m_reason; }
    // The file the failure concerns; empty when none does.
    const QString &path() const { return m_path; }
    // Which character an Unencodable text or a NameRefused name was refused for, when it
    // was one character (a name's has no encoding).
    const std::optional<Unstorable> &unstorable() const { return m_unstorable; }
    // The limit a TooManyEntries, LineTooLong or too long a name passed; 0 otherwise.
    qint64 limit() const { return m_limit; }
    // The line a LineTooLong is at, counted from 1; 0 when it is no line of a file.
    qsizetype lineNumber() const { return m_lineNumber; }

private:
    Result(Code code, QString reason, QString path)
        : m_code(code)
        , m_reason(std::move(reason))
        , m_path(std::move(path))
    {
    }

    Code m_code = Code::Ok;
    QString m_reason;
    QString m_path;
    std::optional<Unstorable> m_unstorable;
    qint64 m_limit = 0;
    qsizetype m_lineNumber = 0;
};
