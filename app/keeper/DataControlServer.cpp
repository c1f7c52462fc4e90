#include "DataControlServer.h"
#include "KeeperProtocol.h"

#include <wayland-client.h>
#include <wlr-data-control-unstable-v1-client-protocol.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr char Utf8Type[] = "text/plain;charset=utf-8";
constexpr char PlainType[] = "text/plain";
// What pasting programs ask for, the names of X11's text targets among them, which
// Xwayland and GTK use; every one gets the text in UTF-8.
constexpr const char *ServedTypes[] = {Utf8Type, PlainType, "UTF8_STRING", "TEXT"};
enum TextType : unsigned { Utf8 = 1, Plain = 2 };

// How often the selection may change under the server while it compares, before it
// leaves the selection to whoever keeps copying.
constexpr int TakeAttempts = 4;
// A paste whose reader takes nothing for this long is given up, so a stuck client
// cannot hold a slot for ever.
constexpr long long StalledTransferMs = 10000;

long long monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

} // namespace

struct DataControlServer::Listeners {
    static void global(void *data, wl_registry *, uint32_t name, const char *interface,
                       uint32_t version)
    {
        static_cast<DataControlServer *>(data)->global(name, interface, version);
    }
    static void globalRemove(void *, wl_registry *, uint32_t) {}

    static void dataOffer(void *data, zwlr_data_control_device_v1 *,
                          zwlr_data_control_offer_v1 *offer)
    {
        static_cast<DataControlServer *>(data)->dataOffer(offer);
    }
    static void selection(void *data, zwlr_data_control_device_v1 *,
                          zwlr_data_control_offer_v1 *offer)
    {
        static_cast<DataControlServer *>(data)->selection(offer);
    }
    static void finished(void *data, zwlr_data_control_device_v1 *)
    {
        static_cast<DataControlServer *>(data)->m_finished = true;
    }
    // Bound at version 1, which has no primary selection; an offer is still never leaked.
    static void primarySelection(void *data, zwlr_data_control_device_v1 *,
                                 zwlr_data_control_offer_v1 *offer)
    {
        auto *server = static_cast<DataControlServer *>(data);
        if (offer && offer != server->m_selection) {
            if (offer == server->m_announced)
                server->m_announced = nullptr;
            zwlr_data_control_offer_v1_destroy(offer);
        }
    }

    static void offer(void *data, zwlr_data_control_offer_v1 *offer, const char *mimeType)
    {
        static_cast<DataControlServer *>(data)->offered(offer, mimeType);
    }

    static void send(void *data, zwlr_data_control_source_v1 *, const char *mimeType, int32_t fd)
    {
        static_cast<DataControlServer *>(data)->send(mimeType, fd);
    }
    static void cancelled(void *data, zwlr_data_control_source_v1 *)
    {
        static_cast<DataControlServer *>(data)->m_cancelled = true;
    }

    static constexpr wl_registry_listener registry = {global, globalRemove};
    static constexpr zwlr_data_control_device_v1_listener device = {dataOffer, selection, finished,
                                                                    primarySelection};
    static constexpr zwlr_data_control_offer_v1_listener offers = {offer};
    static constexpr zwlr_data_control_source_v1_listener source = {send, cancelled};
};

DataControlServer::DataControlServer(const char *text, std::size_t size)
    : m_text(text)
    , m_size(size)
{
}

DataControlServer::~DataControlServer()
{
    for (Transfer &transfer : m_transfers)
        endTransfer(transfer);
    dropOffer(m_announced);
    dropOffer(m_selection);
    if (m_source)
        zwlr_data_control_source_v1_destroy(m_source);
    if (m_device)
        zwlr_data_control_device_v1_destroy(m_device);
    if (m_manager)
        zwlr_data_control_manager_v1_destroy(m_manager);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display)
        wl_display_disconnect(m_display);
}

DataControlServer::Taken DataControlServer::take()
{
    // A paster that closes its pipe early must not end the process.
    ::signal(SIGPIPE, SIG_IGN);
    m_display = wl_display_connect(nullptr);
    if (!m_display) {
        m_failure = "the Wayland display could not be used";
        return Taken::Failed;
    }
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &Listeners::registry, this);
    if (!roundtrip())
        return Taken::Failed;
    if (!m_manager || !m_seat)
        return Taken::NoDataControl;

    // A new device is told the seat's selection at once.
    m_device = zwlr_data_control_manager_v1_get_data_device(m_manager, m_seat);
    zwlr_data_control_device_v1_add_listener(m_device, &Listeners::device, this);
    if (!roundtrip())
        return Taken::Failed;
    for (int attempt = 0; attempt < TakeAttempts; ++attempt) {
        const unsigned seen = m_selections;
        switch (readSelection()) {
        case Read::Same:
            break;
        case Read::Other:
            return Taken::OwnedByAnother;
        case Read::TimedOut:
            m_failure = "the clipboard's owner did not send its text in time";
            return Taken::Failed;
        case Read::Failed:
            m_failure = "the clipboard could not be read";
            return Taken::Failed;
        }
        // Whatever was copied while the text came is newer: compare again.
        if (!roundtrip())
            return Taken::Failed;
        if (m_selections != seen)
            continue;
        m_source = zwlr_data_control_manager_v1_create_data_source(m_manager);
        zwlr_data_control_source_v1_add_listener(m_source, &Listeners::source, this);
        for (const char *type : ServedTypes)
            zwlr_data_control_source_v1_offer(m_source, type);
        zwlr_data_control_device_v1_set_selection(m_device, m_source);
        if (!roundtrip())
            return Taken::Failed;
        // Replaced at once by a copy that came in between.
        return m_cancelled ? Taken::OwnedByAnother : Taken::Serving;
    }
    return Taken::OwnedByAnother;
}

void DataControlServer::serve()
{
    if (!m_source)
        return;
    const int displayFd = wl_display_get_fd(m_display);
    for (;;) {
        while (wl_display_prepare_read(m_display) != 0) {
            if (wl_display_dispatch_pending(m_display) < 0)
                return;
        }
        if (m_cancelled || m_finished) {
            wl_display_cancel_read(m_display);
            return;
        }
        if (wl_display_flush(m_display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(m_display);
            return;
        }
        pollfd fds[1 + TransferSlots];
        fds[0] = {displayFd, POLLIN, 0};
        const long long now = monotonicMs();
        long long timeout = -1;
        for (std::size_t i = 0; i < m_transfers.size(); ++i) {
            const Transfer &transfer = m_transfers[i];
            fds[i + 1] = {transfer.fd, POLLOUT, 0};
            if (transfer.fd < 0)
                continue;
            const long long left = transfer.lastProgressMs + StalledTransferMs - now;
            if (timeout < 0 || left < timeout)
                timeout = left < 0 ? 0 : left;
        }
        const int polled = ::poll(fds, sizeof fds / sizeof fds[0], int(timeout));
        if (polled < 0 && errno != EINTR) {
            wl_display_cancel_read(m_display);
            return;
        }
        if (polled > 0 && fds[0].revents) {
            if (wl_display_read_events(m_display) < 0)
                return;
        } else {
            wl_display_cancel_read(m_display);
        }
        if (wl_display_dispatch_pending(m_display) < 0)
            return;
        const long long later = monotonicMs();
        for (std::size_t i = 0; i < m_transfers.size(); ++i) {
            Transfer &transfer = m_transfers[i];
            if (transfer.fd < 0 || transfer.fd != fds[i + 1].fd)
                continue;
            if (fds[i + 1].revents ? !continueTransfer(transfer)
                                   : later - transfer.lastProgressMs >= StalledTransferMs)
                endTransfer(transfer);
        }
    }
}

void DataControlServer::global(unsigned name, const char *interface, unsigned version)
{
    if (!m_manager && std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
        m_manager = static_cast<zwlr_data_control_manager_v1 *>(
            wl_registry_bind(m_registry, name, &zwlr_data_control_manager_v1_interface, 1));
    } else if (!m_seat && std::strcmp(interface, wl_seat_interface.name) == 0 && version >= 1) {
        // The first seat, the one Qt copies on.
        m_seat = static_cast<wl_seat *>(wl_registry_bind(m_registry, name, &wl_seat_interface, 1));
    }
}

void DataControlServer::dataOffer(zwlr_data_control_offer_v1 *offer)
{
    dropOffer(m_announced);
    m_announced = offer;
    m_announcedTypes = 0;
    zwlr_data_control_offer_v1_add_listener(offer, &Listeners::offers, this);
}

void DataControlServer::offered(zwlr_data_control_offer_v1 *offer, const char *mimeType)
{
    if (offer != m_announced)
        return;
    if (std::strcmp(mimeType, Utf8Type) == 0)
        m_announcedTypes |= Utf8;
    else if (std::strcmp(mimeType, PlainType) == 0)
        m_announcedTypes |= Plain;
}

void DataControlServer::selection(zwlr_data_control_offer_v1 *offer)
{
    ++m_selections;
    if (offer && offer == m_selection)
        return;
    dropOffer(m_selection);
    m_selection = offer;
    m_selectionTypes = 0;
    if (offer && offer == m_announced) {
        m_selectionTypes = m_announcedTypes;
        m_announced = nullptr;
    }
}

void DataControlServer::send(const char *, int fd)
{
    // Only the types offered are asked for, and each is the same text.
    for (Transfer &transfer : m_transfers) {
        if (transfer.fd >= 0)
            continue;
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
            break;
        transfer = {fd, 0, monotonicMs()};
        if (!continueTransfer(transfer))
            endTransfer(transfer);
        return;
    }
    // Every slot busy: this paste gets nothing rather than stall the others.
    ::close(fd);
}

DataControlServer::Read DataControlServer::readSelection()
{
    const char *type = (m_selectionTypes & Utf8) ? Utf8Type
        : (m_selectionTypes & Plain)             ? PlainType
                                                 : nullptr;
    if (!m_selection || !type)
        return Read::Other;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return Read::Failed;
    // The request carries a copy of the write end: once the owner has written and closed
    // it, the read end reaches its end.
    zwlr_data_control_offer_v1_receive(m_selection, type, ends[1]);
    ::close(ends[1]);
    if (wl_display_flush(m_display) < 0) {
        ::close(ends[0]);
        return Read::Failed;
    }
    const long long deadline = monotonicMs() + KeeperProtocol::InputDeadlineMs;
    std::size_t compared = 0;
    char chunk[4096];
    Read outcome = Read::Same;
    for (;;) {
        const long long left = deadline - monotonicMs();
        pollfd readable = {ends[0], POLLIN, 0};
        const int polled = left > 0 ? ::poll(&readable, 1, int(left)) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0) {
            outcome = polled == 0 ? Read::TimedOut : Read::Failed;
            break;
        }
        const ssize_t got = ::read(ends[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            outcome = Read::Failed;
            break;
        }
        if (got == 0) {
            outcome = compared == m_size ? Read::Same : Read::Other;
            break;
        }
        // Any byte past the text, or another byte, is another text.
        if (std::size_t(got) > m_size - compared
            || std::memcmp(chunk, m_text + compared, std::size_t(got)) != 0) {
            outcome = Read::Other;
            break;
        }
        compared += std::size_t(got);
    }
    ::close(ends[0]);
    return outcome;
}

bool DataControlServer::roundtrip()
{
    if (wl_display_roundtrip(m_display) >= 0)
        return true;
    m_failure = "the connection to the Wayland compositor broke";
    return false;
}

void DataControlServer::dropOffer(zwlr_data_control_offer_v1 *&offer)
{
    if (offer)
        zwlr_data_control_offer_v1_destroy(offer);
    offer = nullptr;
}

bool DataControlServer::continueTransfer(Transfer &transfer)
{
    while (transfer.sent < m_size) {
        const ssize_t written =
            ::write(transfer.fd, m_text + transfer.sent, m_size - transfer.sent);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno == EAGAIN;
        transfer.sent += std::size_t(written);
        transfer.lastProgressMs = monotonicMs();
    }
    return false;
}

void DataControlServer::endTransfer(Transfer &transfer)
{
    if (transfer.fd >= 0)
        ::close(transfer.fd);
    transfer = Transfer{};
}
