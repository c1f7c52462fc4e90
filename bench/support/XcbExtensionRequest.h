#pragma once

// Sends one request of an X extension that has no xcb library installed here (DAMAGE,
// XTEST), from a struct laid out as the protocol gives it. xcb fills in the major opcode
// and the length, so the struct's first four bytes may be left zero.

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

template <typename Request>
unsigned sendExtensionRequest(xcb_connection_t *c, xcb_extension_t *extension, uint8_t minor,
                              Request &request, bool isVoid)
{
    static_assert(sizeof(Request) % 4 == 0, "X requests are whole 4-byte units");
    // xcb_send_request wants two spare entries in front of the parts.
    iovec parts[3] = {};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof(Request);
    xcb_protocol_request_t info{};
    info.count = 1;
    info.ext = extension;
    info.opcode = minor;
    info.isvoid = isVoid ? 1 : 0;
    return xcb_send_request(c, isVoid ? 0 : XCB_REQUEST_CHECKED, parts + 2, &info);
}
