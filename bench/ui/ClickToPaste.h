#pragma once

#include "ClipboardClient.h"

#include <QByteArray>
#include <optional>

// Another X client that clicks the way a user's mouse does (XTEST, so the click comes to the
// program from the X server like any other) and then pastes the way another program does.
// It owns the CLIPBOARD before the click, so the moment it loses it is the moment the
// program took it, and it asks the new owner for the text at once.
//
// clickAndPaste() blocks; call it from a thread of its own, so the program's thread sits in
// its event loop as it does between a user's clicks, and has to wake up for this one.
class ClickToPaste
{
public:
    ClickToPaste();
    ~ClickToPaste();
    ClickToPaste(const ClickToPaste &) = delete;
    ClickToPaste &operator=(const ClickToPaste &) = delete;

    // False without an X server or without its XTEST extension.
    bool isValid() const { return m_xtestOpcode != 0; }

    struct Pasted {
        double ms;       // from sending the button release to having the text
        double takenMs;  // from the release to the program's taking the clipboard
        QByteArray text; // as UTF8_STRING
    };
    // Moves the pointer onto (x, y) of the root window, presses button 1, and releases it a
    // click's length later. nullopt when this client could not take the clipboard first,
    // or when no text came within the timeout.
    std::optional<Pasted> clickAndPaste(int x, int y, int timeoutMs);

private:
    void fakeInput(uint8_t type, uint8_t detail, int x = 0, int y = 0);
    // The next event of this type (the others are dropped), or null after the deadline.
    void *waitFor(uint8_t type, double deadlineMs);

    ClipboardClient m_client;
    uint8_t m_xtestOpcode = 0;
};
