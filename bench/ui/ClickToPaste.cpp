#include "ClickToPaste.h"

#include "XcbExtensionRequest.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_extension_t xtestExtension = {"XTEST", 0};

constexpr uint8_t XTestFakeInput = 2;

// The XTEST FakeInput request; detail is the button, or for a motion 0 = absolute.
struct FakeInputRequest {
    uint8_t majorOpcode;
    uint8_t minorOpcode;
    uint16_t length;
    uint8_t type;
    uint8_t detail;
    uint16_t pad0;
    uint32_t time;
    uint32_t root;
    uint32_t pad1[2];
    int16_t rootX;
    int16_t rootY;
    uint8_t pad2[7];
    uint8_t deviceId;
};
static_assert(sizeof(FakeInputRequest) == 36);

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

} // namespace

ClickToPaste::ClickToPaste()
{
    m_client.open();
    if (!m_client.window)
        return;
    const xcb_query_extension_reply_t *xtest =
        xcb_get_extension_data(m_client.connection, &xtestExtension);
    if (xtest && xtest->present)
        m_xtestOpcode = xtest->major_opcode;
}

ClickToPaste::~ClickToPaste()
{
    xcb_disconnect(m_client.connection);
}

void ClickToPaste::fakeInput(uint8_t type, uint8_t detail, int x, int y)
{
    FakeInputRequest request{};
    request.type = type;
    request.detail = detail;
    request.root = m_client.root;
    request.rootX = int16_t(x);
    request.rootY = int16_t(y);
    sendExtensionRequest(m_client.connection, &xtestExtension, XTestFakeInput, request, true);
    xcb_flush(m_client.connection);
}

void *ClickToPaste::waitFor(uint8_t type, double deadlineMs)
{
    const int fd = xcb_get_file_descriptor(m_client.connection);
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_client.connection)) {
            if ((event->response_type & 0x7f) == type)
                return event;
            std::free(event);
        }
        const double left = deadlineMs - nowMs();
        if (left <= 0 || xcb_connection_has_error(m_client.connection))
            return nullptr;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, int(left) + 1);
    }
}

std::optional<ClickToPaste::Pasted> ClickToPaste::clickAndPaste(int x, int y, int timeoutMs)
{
    const double deadline = nowMs() + timeoutMs;
    // Whatever is left from an earlier click (a stray notification) is not this one's.
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_client.connection))
        std::free(event);
    xcb_set_selection_owner(m_client.connection, m_client.window, m_client.clipboard,
                            XCB_CURRENT_TIME);
    xcb_connection_t *const c = m_client.connection;
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_client.clipboard), nullptr);
    const bool owned = owner && owner->owner == m_client.window;
    std::free(owner);
    if (!owned)
        return std::nullopt;

    // Coming from beside the row, as a hand does: a pointer already resting on the row when
    // the popup opened sends no motion, and the popup's current row follows only motion.
    fakeInput(XCB_MOTION_NOTIFY, 0, x - 4, y);
    usleep(10000);
    fakeInput(XCB_MOTION_NOTIFY, 0, x, y);
    usleep(20000);
    fakeInput(XCB_BUTTON_PRESS, 1);
    // About as long as a finger holds the button down.
    usleep(60000);
    const double released = nowMs();
    fakeInput(XCB_BUTTON_RELEASE, 1);

    // The program takes the clipboard: this client is told it lost it.
    for (;;) {
        void *event = waitFor(XCB_SELECTION_CLEAR, deadline);
        if (!event)
            return std::nullopt;
        const bool clipboard =
            static_cast<xcb_selection_clear_event_t *>(event)->selection == m_client.clipboard;
        std::free(event);
        if (clipboard)
            break;
    }
    const double taken = nowMs() - released;
    m_client.requestText();
    void *notify = waitFor(XCB_SELECTION_NOTIFY, deadline);
    if (!notify)
        return std::nullopt;
    const bool refused =
        static_cast<xcb_selection_notify_event_t *>(notify)->property == XCB_ATOM_NONE;
    std::free(notify);
    if (refused)
        return Pasted{nowMs() - released, taken, QByteArray()};
    const QByteArray text = m_client.takeText();
    const double ms = nowMs() - released;
    return Pasted{ms, taken, text};
}
