#include "ClipboardReader.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

} // namespace

ClipboardReader::ClipboardReader()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1,
                      0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    m_clipboard = atom(m_connection, "CLIPBOARD");
    m_utf8 = atom(m_connection, "UTF8_STRING");
    m_property = atom(m_connection, "KAOPITA_BENCH_PASTE");
    m_window = window;
}

ClipboardReader::~ClipboardReader()
{
    xcb_disconnect(m_connection);
}

void ClipboardReader::request()
{
    xcb_convert_selection(m_connection, m_window, m_clipboard, m_utf8, m_property,
                          XCB_CURRENT_TIME);
    xcb_flush(m_connection);
}

std::optional<QByteArray> ClipboardReader::poll()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        const bool notify = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
        const xcb_atom_t property =
            notify ? reinterpret_cast<xcb_selection_notify_event_t *>(event)->property : 0;
        std::free(event);
        if (!notify)
            continue;
        if (property == XCB_ATOM_NONE)
            return QByteArray();
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                             1 << 20),
            nullptr);
        QByteArray text;
        if (reply) {
            text = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                              xcb_get_property_value_length(reply));
            std::free(reply);
        }
        return text;
    }
    return std::nullopt;
}
