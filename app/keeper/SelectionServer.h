#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstddef>

// Owns the CLIPBOARD on the X display and serves one text in it, by the selection
// protocol of the ICCCM: TARGETS, TIMESTAMP and MULTIPLE, the text as UTF8_STRING,
// text/plain (UTF-8) and TEXT, as STRING in Latin-1, and in pieces (INCR) when it is
// larger than one request to the server may be. libxcb only, so serving costs about what
// the smallest X clipboard tools cost.
class SelectionServer
{
public:
    enum class Taken { Serving, OwnedByAnother, Failed };

    // The text is not copied: it has to outlive the server.
    SelectionServer(const char *text, std::size_t size);
    ~SelectionServer();
    SelectionServer(const SelectionServer &) = delete;
    SelectionServer &operator=(const SelectionServer &) = delete;

    // Connects to $DISPLAY and takes the CLIPBOARD, unless a window other than
    // `handedOverBy` owns it by then: that program's text is the newer one.
    Taken take(xcb_window_t handedOverBy);
    // Answers requests until another client takes the CLIPBOARD or the display goes.
    void serve();

private:
    struct Transfer {
        xcb_window_t requestor = XCB_NONE;
        xcb_atom_t property = XCB_NONE;
        xcb_atom_t type = XCB_NONE;
        const char *data = nullptr;
        std::size_t size = 0;
        std::size_t sent = 0;
    };

    bool connect();
    xcb_timestamp_t serverTime();
    xcb_window_t owner(xcb_get_selection_owner_cookie_t cookie);
    void answer(const xcb_selection_request_event_t &request);
    bool convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property, bool mayIncr);
    bool convertMultiple(xcb_window_t requestor, xcb_atom_t property);
    bool sendText(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type, const char *data,
                  std::size_t size, bool mayIncr);
    void continueTransfer(xcb_window_t window, xcb_atom_t property);
    void dropTransfers(xcb_window_t window);
    const char *latin1(std::size_t *size);

    const char *m_text;
    std::size_t m_size;
    char *m_latin1 = nullptr;
    std::size_t m_latin1Size = 0;

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = XCB_NONE;
    xcb_timestamp_t m_time = XCB_CURRENT_TIME;
    std::size_t m_maxData = 0;

    enum Atom { Clipboard, Targets, Multiple, Timestamp, Utf8String, Text, TextPlain,
                TextPlainUtf8, Incr, AtomPair, AtomCount };
    std::array<xcb_atom_t, AtomCount> m_atoms{};
    // Pastes in pieces at once, each to a window of another client.
    std::array<Transfer, 16> m_transfers{};
};
