#include "HandedOverText.h"
#include "KeeperProtocol.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The window id's digits and the line feed after them.
constexpr std::size_t HeaderLimit = 11;

long long monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

} // namespace

HandedOverText::~HandedOverText()
{
    std::free(m_bytes);
}

HandedOverText::Outcome HandedOverText::read(int fd, int deadlineMs)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode))
        return Outcome::NotAPipe;
    const std::size_t limit = HeaderLimit + KeeperProtocol::TextLimit;
    const long long deadline = monotonicMs() + deadlineMs;
    std::size_t capacity = 0;
    for (;;) {
        const long long left = deadline - monotonicMs();
        if (left <= 0)
            return Outcome::TimedOut;
        pollfd readable = {fd, POLLIN, 0};
        const int polled = ::poll(&readable, 1, int(left));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled < 0)
            return Outcome::ReadFailed;
        if (polled == 0)
            return Outcome::TimedOut;
        // One byte past the longest message tells one at the limit from a longer one.
        if (m_size == capacity) {
            const std::size_t grown = capacity == 0 ? 4096 : capacity * 2;
            capacity = grown < limit + 1 ? grown : limit + 1;
            char *bytes = static_cast<char *>(std::realloc(m_bytes, capacity));
            if (!bytes)
                return Outcome::ReadFailed;
            m_bytes = bytes;
        }
        const ssize_t got = ::read(fd, m_bytes + m_size, capacity - m_size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Outcome::ReadFailed;
        if (got == 0)
            break;
        m_size += std::size_t(got);
        if (m_size > limit)
            return Outcome::TooLarge;
    }
    if (!parseHeader())
        return Outcome::Malformed;
    return size() <= KeeperProtocol::TextLimit ? Outcome::Read : Outcome::TooLarge;
}

bool HandedOverText::parseHeader()
{
    std::uint64_t owner = 0;
    std::size_t at = 0;
    while (at < m_size && at < HeaderLimit && m_bytes[at] >= '0' && m_bytes[at] <= '9') {
        owner = owner * 10 + std::uint64_t(m_bytes[at] - '0');
        ++at;
    }
    if (at == 0 || at >= m_size || m_bytes[at] != '\n' || owner > UINT32_MAX)
        return false;
    m_owner = std::uint32_t(owner);
    m_textStart = at + 1;
    return true;
}

const char *HandedOverText::describe(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Read:
        return "read";
    case Outcome::NotAPipe:
        return "standard input is not a pipe of the program";
    case Outcome::TooLarge:
        return "more text than the program hands over";
    case Outcome::TimedOut:
        return "the program's text did not come in time";
    case Outcome::Malformed:
        return "not what the program hands over";
    case Outcome::ReadFailed:
        break;
    }
    return "standard input could not be read";
}
