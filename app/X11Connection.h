#pragma once

#include <xcb/xcb.h>

// The X connection Qt opened, for what Qt doesn't ask X itself.
namespace X11Connection {

// Null without an application or off X.
xcb_connection_t *get();

// The atom of that name, made when nobody made it yet; XCB_ATOM_NONE when X can't be asked.
xcb_atom_t atom(xcb_connection_t *connection, const char *name);
// The atom only when somebody made it already (nobody can own a selection of a name
// nobody made): XCB_ATOM_NONE otherwise.
xcb_atom_t existingAtom(xcb_connection_t *connection, const char *name);

} // namespace X11Connection
