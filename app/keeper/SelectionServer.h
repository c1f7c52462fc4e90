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

    // How long a paste in pieces may wait for its requestor's next step before its slot
    // is freed, and how long the program's window may take to tell its time stamp.
    static constexpr int DefaultStallMs = 10000;

    // The text is not copied: it has to outlive the server.
    SelectionServer(const char *text, std::size_t size, int stallMs = DefaultStallMs);
    ~SelectionServer();
    SelectionServer(const SelectionServer &) = delete;
    SelectionServer &operator=(const SelectionServer &) = delete;

    // Connects to $DISPLAY and takes the CLIPBOARD from `handedOverBy`, the program's
    // window, with the time stamp of the program's own copy, which that window tells:
    // the server refuses it when another client has taken the clipboard since, so a newer
    // copy is never taken. Where nobody owned the clipboard (None), with a time stamp of
    // the server's, unless someone owns it by then.
    Taken take(xcb_window_t handedOverBy);
    // Answers requests until another client takes the CLIPBOARD or the display goes; a
    // paste in pieces under way then is finished first, as long as it goes on.
    void serve();
    // This server's window, and the time stamp of its ownership.
    xcb_window_t window() const { return m_window; }
    xcb_timestamp_t ownershipTime() const { return m_time; }

private:
    struct Transfer {
        xcb_window_t requestor = XCB_NONE;
        xcb_atom_t property = XCB_NONE;
        xcb_atom_t type = XCB_NONE;
        const char *data = nullptr;
        std::size_t size = 0;
        std::size_t sent = 0;
        // Monotonic milliseconds of the last step.
        long long lastStep = 0;
    };

    bool connect();
    xcb_timestamp_t serverTime();
    xcb_timestamp_t timeOfCopy(xcb_window_t owner);
    xcb_generic_event_t *waitForEvent(long long deadline);
    xcb_window_t owner(xcb_get_selection_owner_cookie_t cookie);
    void answer(const xcb_selection_request_event_t &request, bool owned);
    bool convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property, bool mayIncr);
    bool convertMultiple(xcb_window_t requestor, xcb_atom_t property);
    bool sendText(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type, const char *data,
                  std::size_t size, bool mayIncr);
    void continueTransfer(xcb_window_t window, xcb_atom_t property);
    void endTransfer(Transfer &transfer);
    void dropTransfers(xcb_window_t window);
    void dropStalledTransfers();
    bool transfersUnderWay() const;
    long long nextStallDeadline() const;
    const char *latin1(std::size_t *size);

    const char *m_text;
    std::size_t m_size;
    int m_stallMs;
    char *m_latin1 = nullptr;
    std::size_t m_latin1Size = 0;

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = XCB_NONE;
    xcb_timestamp_t m_time = XCB_CURRENT_TIME;
    std::size_t m_maxData = 0;

    enum Atom {
        Clipboard,
        Targets,
        Multiple,
        Timestamp,
        Utf8String,
        Text,
        TextPlain,
        TextPlainUtf8,
        Incr,
        AtomPair,
        CopyTime,
        AtomCount
    };
    std::array<xcb_atom_t, AtomCount> m_atoms{};
    // Pastes in pieces at once, each to a window of another client.
    std::array<Transfer, 16> m_transfers{};
};
