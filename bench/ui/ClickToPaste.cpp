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

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

} // namespace

ClickToPaste::ClickToPaste()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    m_window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    m_clipboard = atom(m_connection, "CLIPBOARD");
    m_utf8 = atom(m_connection, "UTF8_STRING");
    m_property = atom(m_connection, "KAOPITA_BENCH_PASTE");
    const xcb_query_extension_reply_t *xtest =
        xcb_get_extension_data(m_connection, &xtestExtension);
    if (xtest && xtest->present)
        m_xtestOpcode = xtest->major_opcode;
}

ClickToPaste::~ClickToPaste()
{
    xcb_disconnect(m_connection);
}

void ClickToPaste::fakeInput(uint8_t type, uint8_t detail, int x, int y)
{
    FakeInputRequest request{};
    request.type = type;
    request.detail = detail;
    request.root = m_root;
    request.rootX = int16_t(x);
    request.rootY = int16_t(y);
    sendExtensionRequest(m_connection, &xtestExtension, XTestFakeInput, request, true);
    xcb_flush(m_connection);
}

void *ClickToPaste::waitFor(uint8_t type, double deadlineMs)
{
    const int fd = xcb_get_file_descriptor(m_connection);
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == type)
                return event;
            std::free(event);
        }
        const double left = deadlineMs - nowMs();
        if (left <= 0 || xcb_connection_has_error(m_connection))
            return nullptr;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, int(left) + 1);
    }
}

std::optional<ClickToPaste::Pasted> ClickToPaste::clickAndPaste(int x, int y, int timeoutMs)
{
    const double deadline = nowMs() + timeoutMs;
    // Whatever is left from an earlier click (a stray notification) is not this one's.
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
        std::free(event);
    xcb_set_selection_owner(m_connection, m_window, m_clipboard, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_clipboard), nullptr);
    const bool owned = owner && owner->owner == m_window;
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
            static_cast<xcb_selection_clear_event_t *>(event)->selection == m_clipboard;
        std::free(event);
        if (clipboard)
            break;
    }
    const double taken = nowMs() - released;
    xcb_convert_selection(m_connection, m_window, m_clipboard, m_utf8, m_property,
                          XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    void *notify = waitFor(XCB_SELECTION_NOTIFY, deadline);
    if (!notify)
        return std::nullopt;
    const bool refused =
        static_cast<xcb_selection_notify_event_t *>(notify)->property == XCB_ATOM_NONE;
    std::free(notify);
    if (refused)
        return Pasted{nowMs() - released, taken, QByteArray()};
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         1 << 20),
        nullptr);
    const double ms = nowMs() - released;
    QByteArray text;
    if (reply) {
        text = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                          xcb_get_property_value_length(reply));
        std::free(reply);
    }
    return Pasted{ms, taken, text};
}
