#include "X11Connection.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

namespace X11Connection {

xcb_connection_t *get()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

namespace {

xcb_atom_t intern(xcb_connection_t *connection, const char *name, uint8_t onlyIfExists)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, onlyIfExists, uint16_t(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

} // namespace

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    return intern(connection, name, 0);
}

xcb_atom_t existingAtom(xcb_connection_t *connection, const char *name)
{
    return intern(connection, name, 1);
}

} // namespace X11Connection
