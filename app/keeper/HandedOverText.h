#pragma once

#include <cstddef>
#include <cstdint>

// What the program handed over on the keeper's standard input. It is taken only from a
// pipe, as the program makes one, within a size limit and a deadline, so a keeper
// started by hand on a terminal, a device or a file ends at once.
class HandedOverText
{
public:
    enum class Outcome { Read, NotAPipe, TooLarge, TimedOut, Malformed, ReadFailed };

    HandedOverText() = default;
    ~HandedOverText();
    HandedOverText(const HandedOverText &) = delete;
    HandedOverText &operator=(const HandedOverText &) = delete;

    Outcome read(int fd, int deadlineMs);

    // The window that owned the CLIPBOARD when the program handed over.
    std::uint32_t owner() const { return m_owner; }
    const char *text() const { return m_bytes + m_textStart; }
    std::size_t size() const { return m_size - m_textStart; }

    static const char *describe(Outcome outcome);

private:
    bool parseHeader();

    char *m_bytes = nullptr;
    std::size_t m_size = 0;
    std::size_t m_textStart = 0;
    std::uint32_t m_owner = 0;
};
