#pragma once

#include "ClipboardClient.h"

#include <QByteArray>
#include <optional>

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

    bool isValid() const { return m_client.window != 0; }
    // Asks the clipboard's owner for its text.
    void request();
    // The text once the owner has answered; nullopt while it has not. A refusal gives
    // an empty array.
    std::optional<QByteArray> poll();

private:
    ClipboardClient m_client;
};
