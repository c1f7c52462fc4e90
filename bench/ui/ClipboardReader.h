#pragma once

#include <QByteArray>
#include <optional>

struct xcb_connection_t;

// Another X client reading the CLIPBOARD as UTF-8 text, on a connection of its own, so
// a copy counts as done only once somebody else can paste it. The caller keeps the Qt
// event loop running (the owner has to answer) while it polls.
class ClipboardReader
{
public:
    ClipboardReader();
    ~ClipboardReader();
    ClipboardReader(const ClipboardReader &) = delete;
    ClipboardReader &operator=(const ClipboardReader &) = delete;

    bool isValid() const { return m_window != 0; }
    // Asks the clipboard's owner for its text.
    void request();
    // The text once the owner has answered; nullopt while it has not. A refusal gives
    // an empty array.
    std::optional<QByteArray> poll();

private:
    xcb_connection_t *m_connection = nullptr;
    unsigned m_window = 0;
    unsigned m_clipboard = 0;
    unsigned m_utf8 = 0;
    unsigned m_property = 0;
};
