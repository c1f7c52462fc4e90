#include "SelectionServer.h"
#include "KeeperProtocol.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>

namespace {

constexpr const char *AtomNames[] = {
    "CLIPBOARD",   "TARGETS",   "MULTIPLE",         "TIMESTAMP",
    "UTF8_STRING", "TEXT",      "text/plain",       "text/plain;charset=utf-8",
    "INCR",        "ATOM_PAIR", "KAOPITA_COPY_TIME"};
// A ChangeProperty request less its data, with the longer length field of a request
// past 256 KiB (BIG-REQUESTS).
constexpr std::size_t ChangePropertyHeader = 28;

std::uint8_t eventType(const xcb_generic_event_t *event)
{
    // The top bit marks an event that a client sent with SendEvent; without it, such an event has
    // the same type as one from the server. Type 0 is an error.
    return event->response_type & 0x7f;
}

long long monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

SelectionServer::SelectionServer(const char *text, std::size_t size, int stallMs)
    : m_text(text)
    , m_size(size)
    , m_stallMs(stallMs)
{
    static_assert(std::size(AtomNames) == AtomCount);
}

// xcb_connect returns a connection object even when it fails, and that one has to be disconnected
// too. The pointer is null only when take() was never called.
SelectionServer::~SelectionServer()
{
    std::free(m_latin1);
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool SelectionServer::connect()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return false;

    // Every request of the start goes out before the first answer is waited for: the
    // program's exit waits for this process to own the clipboard.
    xcb_intern_atom_cookie_t cookies[AtomCount];
    for (int i = 0; i < AtomCount; ++i)
        cookies[i] = xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(AtomNames[i])),
                                     AtomNames[i]);
    xcb_prefetch_maximum_request_length(m_connection);
    m_window = xcb_generate_id(m_connection);
    // PropertyNotify on its own window gives the keeper a time stamp of the server's.
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screens.data->root, -1, -1, 1,
                      1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    bool interned = true;
    for (int i = 0; i < AtomCount; ++i) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(m_connection, cookies[i], nullptr);
        interned = interned && reply;
        m_atoms[std::size_t(i)] = reply ? reply->atom : xcb_atom_t(XCB_NONE);
        std::free(reply);
    }
    m_maxData =
        std::size_t(xcb_get_maximum_request_length(m_connection)) * 4 - ChangePropertyHeader;
    return interned;
}

// The ICCCM asks for the time of an event rather than CurrentTime: the server stamps the
// change of a property of the keeper's own window, its name for anyone who looks.
xcb_timestamp_t SelectionServer::serverTime()
{
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8,
                        std::uint32_t(std::strlen(KeeperProtocol::ExecutableName)),
                        KeeperProtocol::ExecutableName);
    xcb_flush(m_connection);
    while (xcb_generic_event_t *event = xcb_wait_for_event(m_connection)) {
        if (eventType(event) == XCB_PROPERTY_NOTIFY) {
            const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (notify->window == m_window) {
                const xcb_timestamp_t time = notify->time;
                std::free(event);
                return time;
            }
        }
        std::free(event);
    }
    return XCB_CURRENT_TIME;
}

// A failed request and a selection without an owner both give None.
xcb_window_t SelectionServer::owner(xcb_get_selection_owner_cookie_t cookie)
{
    xcb_get_selection_owner_reply_t *reply =
        xcb_get_selection_owner_reply(m_connection, cookie, nullptr);
    const xcb_window_t window = reply ? reply->owner : xcb_window_t(XCB_NONE);
    std::free(reply);
    return window;
}

// The next event, or none by the deadline (monotonic milliseconds; -1: none) or once the
// display has gone.
xcb_generic_event_t *SelectionServer::waitForEvent(long long deadline)
{
    for (;;) {
        if (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            return event;
        if (xcb_connection_has_error(m_connection))
            return nullptr;
        int timeout = -1;
        if (deadline >= 0) {
            const long long left = deadline - monotonicMs();
            if (left <= 0)
                return nullptr;
            timeout = left > 60000 ? 60000 : int(left);
        }
        pollfd ready{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&ready, 1, timeout);
    }
}

// The time stamp with which the program's window took the CLIPBOARD, as that window tells
// it (the TIMESTAMP target). Asked of that window itself, not of whoever owns the
// clipboard by now, whose answer would be its own time. XCB_CURRENT_TIME when the window
// no longer holds a copy or does not answer.
xcb_timestamp_t SelectionServer::timeOfCopy(xcb_window_t owner)
{
    union {
        xcb_selection_request_event_t request;
        char bytes[32];
    } event{};
    event.request.response_type = XCB_SELECTION_REQUEST;
    event.request.time = XCB_CURRENT_TIME;
    event.request.owner = owner;
    event.request.requestor = m_window;
    event.request.selection = m_atoms[Clipboard];
    event.request.target = m_atoms[Timestamp];
    event.request.property = m_atoms[CopyTime];
    xcb_send_event(m_connection, 0, owner, XCB_EVENT_MASK_NO_EVENT, event.bytes);
    xcb_flush(m_connection);
    const long long deadline = monotonicMs() + m_stallMs;
    while (xcb_generic_event_t *next = waitForEvent(deadline)) {
        const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(next);
        const bool answered = eventType(next) == XCB_SELECTION_NOTIFY
            && notify->requestor == m_window && notify->target == m_atoms[Timestamp];
        const bool given = answered && notify->property == m_atoms[CopyTime];
        std::free(next);
        if (!answered)
            continue;
        if (!given)
            return XCB_CURRENT_TIME;
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 1, m_window, m_atoms[CopyTime], XCB_ATOM_INTEGER, 0, 1),
            nullptr);
        xcb_timestamp_t time = XCB_CURRENT_TIME;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
            std::memcpy(&time, xcb_get_property_value(reply), sizeof time);
        std::free(reply);
        return time;
    }
    return XCB_CURRENT_TIME;
}

SelectionServer::Taken SelectionServer::take(xcb_window_t handedOverBy)
{
    if (!connect())
        return Taken::Failed;
    if (handedOverBy == XCB_NONE) {
        // Nobody's copy to take over: a time stamp of the server's, and the clipboard
        // only if it is still nobody's. The owner is asked in the same round trip.
        const xcb_get_selection_owner_cookie_t before =
            xcb_get_selection_owner(m_connection, m_atoms[Clipboard]);
        m_time = serverTime();
        const xcb_window_t previous = owner(before);
        if (m_time == XCB_CURRENT_TIME)
            return Taken::Failed;
        if (previous != XCB_NONE)
            return Taken::OwnedByAnother;
    } else {
        if (owner(xcb_get_selection_owner(m_connection, m_atoms[Clipboard])) != handedOverBy)
            return Taken::OwnedByAnother;
        m_time = timeOfCopy(handedOverBy);
        if (xcb_connection_has_error(m_connection))
            return Taken::Failed;
        if (m_time == XCB_CURRENT_TIME)
            return Taken::OwnedByAnother;
    }
    // Ignored by the server when another client has taken the clipboard after that time.
    xcb_set_selection_owner(m_connection, m_window, m_atoms[Clipboard], m_time);
    const xcb_window_t now = owner(xcb_get_selection_owner(m_connection, m_atoms[Clipboard]));
    return now == m_window ? Taken::Serving : Taken::OwnedByAnother;
}

void SelectionServer::serve()
{
    xcb_flush(m_connection);
    bool lost = false;
    while (!lost || transfersUnderWay()) {
        xcb_generic_event_t *event = waitForEvent(nextStallDeadline());
        if (!event) {
            if (xcb_connection_has_error(m_connection))
                return;
            dropStalledTransfers();
            xcb_flush(m_connection);
            continue;
        }
        switch (eventType(event)) {
        case 0: {
            const auto *error = reinterpret_cast<xcb_generic_error_t *>(event);
            // A requestor that went away in the middle of a paste in pieces.
            if (error->error_code == XCB_WINDOW)
                dropTransfers(error->resource_id);
            break;
        }
        case XCB_SELECTION_CLEAR:
            lost = lost
                || reinterpret_cast<xcb_selection_clear_event_t *>(event)->selection
                    == m_atoms[Clipboard];
            break;
        case XCB_SELECTION_REQUEST: {
            // One asked before the clipboard changed hands is refused: it is not this
            // process's text any more.
            answer(*reinterpret_cast<xcb_selection_request_event_t *>(event), !lost);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (notify->state == XCB_PROPERTY_DELETE)
                continueTransfer(notify->window, notify->atom);
            break;
        }
        case XCB_DESTROY_NOTIFY:
            dropTransfers(reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window);
            break;
        default:
            break;
        }
        std::free(event);
        dropStalledTransfers();
        xcb_flush(m_connection);
    }
}

void SelectionServer::answer(const xcb_selection_request_event_t &request, bool owned)
{
    // Clients older than the ICCCM name no property: the target is the property then.
    const xcb_atom_t property = request.property != XCB_NONE ? request.property : request.target;
    const bool converted = owned && request.selection == m_atoms[Clipboard]
        && (request.time == XCB_CURRENT_TIME || request.time >= m_time)
        && convert(request.requestor, request.target, property, true);

    // SendEvent always sends 32 bytes.
    union {
        xcb_selection_notify_event_t notify;
        char bytes[32];
    } event{};
    event.notify.response_type = XCB_SELECTION_NOTIFY;
    event.notify.time = request.time;
    event.notify.requestor = request.requestor;
    event.notify.selection = request.selection;
    event.notify.target = request.target;
    event.notify.property = converted ? property : xcb_atom_t(XCB_NONE);
    xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, event.bytes);
}

bool SelectionServer::convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property,
                              bool mayIncr)
{
    if (target == m_atoms[Targets]) {
        const xcb_atom_t targets[] = {
            m_atoms[Targets],       m_atoms[Multiple],  m_atoms[Timestamp], m_atoms[Utf8String],
            m_atoms[TextPlainUtf8], m_atoms[TextPlain], m_atoms[Text],      XCB_ATOM_STRING};
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM,
                            32, std::uint32_t(std::size(targets)), targets);
        return true;
    }
    if (target == m_atoms[Timestamp]) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property,
                            XCB_ATOM_INTEGER, 32, 1, &m_time);
        return true;
    }
    if (target == m_atoms[Multiple])
        return mayIncr && convertMultiple(requestor, property);
    // TEXT leaves the encoding to the owner: UTF-8 keeps every character.
    if (target == m_atoms[Utf8String] || target == m_atoms[Text])
        return sendText(requestor, property, m_atoms[Utf8String], m_text, m_size, mayIncr);
    if (target == m_atoms[TextPlainUtf8] || target == m_atoms[TextPlain])
        return sendText(requestor, property, target, m_text, m_size, mayIncr);
    if (target == XCB_ATOM_STRING) {
        std::size_t size = 0;
        const char *data = latin1(&size);
        return data && sendText(requestor, property, XCB_ATOM_STRING, data, size, mayIncr);
    }
    return false;
}

// The requestor lists pairs of a target and a property; a pair that can't be converted
// gets None as its property. None of them is sent in pieces.
bool SelectionServer::convertMultiple(xcb_window_t requestor, xcb_atom_t property)
{
    // Reads at most 1024 atoms, which is 512 pairs.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, requestor, property, m_atoms[AtomPair], 0, 1024),
        nullptr);
    if (!reply || reply->format != 32 || reply->type != m_atoms[AtomPair]) {
        std::free(reply);
        return false;
    }
    auto *pairs = static_cast<xcb_atom_t *>(xcb_get_property_value(reply));
    // Rounds down to whole pairs: 28 bytes are 7 atoms, of which 6 are used.
    const int count = xcb_get_property_value_length(reply) / 4 / 2 * 2;
    for (int i = 0; i < count; i += 2) {
        if (pairs[i + 1] == XCB_NONE || !convert(requestor, pairs[i], pairs[i + 1], false))
            pairs[i + 1] = XCB_NONE;
    }
    // The pairs were edited inside the reply, so it can be freed only after this request. Writing
    // the list back shows the requestor which pairs failed.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property, m_atoms[AtomPair],
                        32, std::uint32_t(count), pairs);
    std::free(reply);
    return true;
}

bool SelectionServer::sendText(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
                               const char *data, std::size_t size, bool mayIncr)
{
    if (size <= m_maxData) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                            std::uint32_t(size), data);
        return true;
    }
    if (!mayIncr)
        return false;
    Transfer *slot = nullptr;
    for (Transfer &transfer : m_transfers) {
        if (transfer.requestor == XCB_NONE && !slot)
            slot = &transfer;
    }
    if (!slot)
        return false;
    *slot = Transfer{requestor, property, type, data, size, 0, monotonicMs()};
    // The requestor deletes the property to ask for each next piece; a requestor whose
    // window is destroyed frees its slot.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, requestor, XCB_CW_EVENT_MASK, &mask);
    const std::uint32_t announced = size > UINT32_MAX ? UINT32_MAX : std::uint32_t(size);
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property, m_atoms[Incr], 32,
                        1, &announced);
    return true;
}

void SelectionServer::continueTransfer(xcb_window_t window, xcb_atom_t property)
{
    for (Transfer &transfer : m_transfers) {
        if (transfer.requestor != window || transfer.property != property)
            continue;
        const std::size_t left = transfer.size - transfer.sent;
        const std::size_t piece = left < m_maxData ? left : m_maxData;
        // The piece of length zero that ends the transfer is sent too.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, property, transfer.type, 8,
                            std::uint32_t(piece), transfer.data + transfer.sent);
        transfer.sent += piece;
        transfer.lastStep = monotonicMs();
        if (piece == 0)
            endTransfer(transfer);
        return;
    }
}

// Frees the slot, and stops listening to the requestor's window once no other paste
// goes to it.
void SelectionServer::endTransfer(Transfer &transfer)
{
    const xcb_window_t window = transfer.requestor;
    transfer = Transfer{};
    for (const Transfer &other : m_transfers) {
        if (other.requestor == window)
            return;
    }
    const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &none);
}

// The window is gone: its pastes with it.
void SelectionServer::dropTransfers(xcb_window_t window)
{
    if (window == XCB_NONE)
        return;
    for (Transfer &transfer : m_transfers) {
        if (transfer.requestor == window)
            transfer = Transfer{};
    }
}

// A requestor that stopped asking for pieces (it hangs, or left without a word) gives its
// slot up, so that others' large pastes still go.
void SelectionServer::dropStalledTransfers()
{
    const long long now = monotonicMs();
    for (Transfer &transfer : m_transfers) {
        if (transfer.requestor != XCB_NONE && now - transfer.lastStep >= m_stallMs)
            endTransfer(transfer);
    }
}

bool SelectionServer::transfersUnderWay() const
{
    for (const Transfer &transfer : m_transfers) {
        if (transfer.requestor != XCB_NONE)
            return true;
    }
    return false;
}

// When the first paste under way counts as stalled; -1 with none under way.
long long SelectionServer::nextStallDeadline() const
{
    long long deadline = -1;
    for (const Transfer &transfer : m_transfers) {
        const long long due = transfer.lastStep + m_stallMs;
        if (transfer.requestor != XCB_NONE && (deadline < 0 || due < deadline))
            deadline = due;
    }
    return deadline;
}

// ISO Latin-1, as the ICCCM defines STRING; a character outside it becomes '?'.
const char *SelectionServer::latin1(std::size_t *size)
{
    // Built on the first request for STRING and kept, because transfers point into it. Each
    // character takes at least one byte in UTF-8 and gives exactly one here, so m_size bytes are
    // enough.
    if (!m_latin1 && m_size > 0) {
        m_latin1 = static_cast<char *>(std::malloc(m_size));
        if (!m_latin1)
            return nullptr;
        const auto *bytes = reinterpret_cast<const unsigned char *>(m_text);
        for (std::size_t i = 0; i < m_size;) {
            const unsigned char lead = bytes[i];
            // The lead byte gives the length of the character. C3 A9 becomes C0 | 29 = E9, while
            // the three bytes E2 82 AC become a single '?'.
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
            // U+0080 to U+00FF have the lead bytes C2 and C3.
            if (length == 2 && lead <= 0xc3 && i + 1 < m_size)
                m_latin1[m_latin1Size++] = char((lead & 0x03) << 6 | (bytes[i + 1] & 0x3f));
            else
                m_latin1[m_latin1Size++] = length == 1 ? char(lead) : '?';
            i += length;
        }
    }
    *size = m_latin1Size;
    // An empty text gives a non-null pointer, so convert() can take null as a failed allocation
    // and still serve the empty text.
    return m_size > 0 ? m_latin1 : "";
}
