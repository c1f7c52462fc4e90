#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

// What the bench's own X clients share: a connection of their own, an input-only window to
// own or receive the CLIPBOARD on, and the atoms they speak of it with.
struct ClipboardClient {
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    xcb_window_t window = 0;
    xcb_atom_t clipboard = 0;
    xcb_atom_t utf8 = 0;
    xcb_atom_t property = 0;

    // Connects to $DISPLAY; on failure `window` stays 0.
    void open()
    {
        int screenNumber = 0;
        connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection))
            return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        root = screens.data->root;
        window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard = atom("CLIPBOARD");
        utf8 = atom("UTF8_STRING");
        property = atom("KAOPITA_BENCH_PASTE");
    }

    // Asks the CLIPBOARD's owner for its text as UTF-8, into `property` of `window`.
    void requestText() const
    {
        xcb_convert_selection(connection, window, clipboard, utf8, property, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }

    // The text the owner put there once its SelectionNotify has come.
    QByteArray takeText() const
    {
        xcb_get_property_reply_t *reply =
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 1, window, property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                                   nullptr);
        QByteArray text;
        if (reply) {
            text = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                              xcb_get_property_value_length(reply));
            std::free(reply);
        }
        return text;
    }

    xcb_atom_t atom(const char *name) const
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }
};
