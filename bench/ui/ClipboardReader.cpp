#include "ClipboardReader.h"

#include <cstdlib>

ClipboardReader::ClipboardReader()
{
    m_client.open();
}

ClipboardReader::~ClipboardReader()
{
    xcb_disconnect(m_client.connection);
}

void ClipboardReader::request()
{
    m_client.requestText();
}

std::optional<QByteArray> ClipboardReader::poll()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_client.connection)) {
        const bool notify = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
        const xcb_atom_t property =
            notify ? reinterpret_cast<xcb_selection_notify_event_t *>(event)->property : 0;
        std::free(event);
        if (!notify)
            continue;
        if (property == XCB_ATOM_NONE)
            return QByteArray();
        return m_client.takeText();
    }
    return std::nullopt;
}
