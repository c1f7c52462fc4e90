// One life of a process that keeps the CLIPBOARD, on the X server of $DISPLAY, seen from
// the client it takes the clipboard from:
//   - this client owns the CLIPBOARD, takes the time and posix_spawns the keeper with the
//     text on a pipe (with --handed-over, first the line the program writes: this
//     client's window, as the owner that handed over), written and closed at once; as the
//     program's window does, it tells the keeper the time of its copy (TIMESTAMP), which
//     the keeper takes the clipboard with;
//   - take_ms: until this client is told it lost the clipboard (SelectionClear);
//   - paste_ms: then until it has read the text back as UTF8_STRING (checked);
//   - rss_kb: the keeper's VmRSS right after that paste;
//   - end_ms: this client takes the clipboard back; until the keeper has ended.
// One line on standard output:
//   take_ms paste_ms rss_kb end_ms
//
// usage: bench_keeper [--handed-over] [--timeout-ms N] TEXT -- PROGRAM [ARGS...]

#include "KeeperLife.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using KeeperLife::fail;
using KeeperLife::nowMs;

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// What the client answers while it waits: the time it took the clipboard at, to whoever
// asks for TIMESTAMP; any other request is refused.
struct Owner {
    xcb_window_t window = XCB_NONE;
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    xcb_atom_t timestamp = XCB_ATOM_NONE;
};

void answer(xcb_connection_t *c, const Owner &owner, const xcb_selection_request_event_t &request)
{
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = XCB_ATOM_NONE;
    if (request.owner == owner.window && request.target == owner.timestamp
        && request.property != XCB_ATOM_NONE) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                            XCB_ATOM_INTEGER, 32, 1, &owner.time);
        notify.property = request.property;
    }
    xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&notify));
    xcb_flush(c);
}

// The next event of the given type, or null once the deadline has passed; a selection
// request on the way is answered.
xcb_generic_event_t *waitFor(xcb_connection_t *c, const Owner &owner, uint8_t type, double deadline)
{
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == type)
                return event;
            if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
                answer(c, owner, *reinterpret_cast<xcb_selection_request_event_t *>(event));
            std::free(event);
        }
        const double left = deadline - nowMs();
        if (left <= 0 || xcb_connection_has_error(c))
            return nullptr;
        pollfd readable = {xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&readable, 1, int(left) + 1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const KeeperLife::Arguments arguments = KeeperLife::parse(argc, argv);
    const std::string &text = arguments.text;

    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c))
        fail("no display");
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int s = 0; s < screenNumber; ++s)
        xcb_screen_next(&screens);
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    const xcb_atom_t clipboard = atom(c, "CLIPBOARD");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t property = atom(c, "KAOPITA_BENCH_KEEPER");
    Owner owner{window, XCB_CURRENT_TIME, atom(c, "TIMESTAMP")};
    // The server's time, from the change of a property: the keeper only takes over a copy
    // whose owner names the time it was made at.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, property, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
    xcb_generic_event_t *changed = waitFor(c, owner, XCB_PROPERTY_NOTIFY, nowMs() + 5000);
    if (!changed)
        fail("no time from the server");
    owner.time = reinterpret_cast<xcb_property_notify_event_t *>(changed)->time;
    std::free(changed);
    xcb_set_selection_owner(c, window, clipboard, owner.time);
    xcb_get_selection_owner_reply_t *held =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    if (!held || held->owner != window)
        fail("could not take the clipboard");
    std::free(held);

    const std::string message =
        (arguments.handedOver ? std::to_string(window) + "\n" : std::string()) + text;
    const double start = nowMs();
    const pid_t pid = KeeperLife::spawnWith(arguments.program, message);

    const double deadline = start + arguments.timeoutMs;
    xcb_generic_event_t *cleared = waitFor(c, owner, XCB_SELECTION_CLEAR, deadline);
    const double taken = nowMs();
    if (!cleared)
        fail("the program did not take the clipboard");
    std::free(cleared);

    xcb_convert_selection(c, window, clipboard, utf8, property, XCB_CURRENT_TIME);
    xcb_flush(c);
    xcb_generic_event_t *notified = waitFor(c, owner, XCB_SELECTION_NOTIFY, deadline);
    if (!notified)
        fail("no answer to the paste");
    std::free(notified);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
        nullptr);
    const double pasted = nowMs();
    if (!reply
        || std::string(static_cast<const char *>(xcb_get_property_value(reply)),
                       size_t(xcb_get_property_value_length(reply)))
            != text)
        fail("the paste gave another text");
    std::free(reply);
    const long rss = KeeperLife::residentKb(pid);

    xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
    xcb_flush(c);
    const double lost = nowMs();
    KeeperLife::awaitEnd(pid, lost, arguments.timeoutMs);
    const double end = nowMs();
    std::printf("%.3f %.3f %ld %.3f\n", taken - start, pasted - taken, rss, end - lost);
    xcb_disconnect(c);
    return 0;
}
