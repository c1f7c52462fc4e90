#pragma once

#include <array>
#include <cstddef>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_source_v1;
struct zwlr_data_control_offer_v1;

// Owns the selection (the clipboard) of a Wayland seat and serves one text in it, through
// wlroots' data-control protocol, which lets a client without a window set the selection:
// sway, Hyprland, river, labwc, Wayfire and Plasma offer it. libwayland-client only.
// The protocol has no time stamps, so the server tells the program's copy from a newer
// one by what the selection holds.
class DataControlServer
{
public:
    enum class Taken { Serving, OwnedByAnother, NoDataControl, Failed };

    // The text is not copied: it has to outlive the server.
    DataControlServer(const char *text, std::size_t size);
    ~DataControlServer();
    DataControlServer(const DataControlServer &) = delete;
    DataControlServer &operator=(const DataControlServer &) = delete;

    // Connects to $WAYLAND_DISPLAY and takes the selection of its first seat, only while
    // the selection still holds exactly this text: any other text is newer.
    Taken take();
    // Answers pastes until another client sets the selection or the compositor goes.
    void serve();
    // Why take() failed, for the keeper's error output.
    const char *failure() const { return m_failure; }

private:
    // The listeners of the compositor's objects, which call the handlers below.
    struct Listeners;

    void global(unsigned name, const char *interface, unsigned version);
    void dataOffer(zwlr_data_control_offer_v1 *offer);
    void offered(zwlr_data_control_offer_v1 *offer, const char *mimeType);
    void selection(zwlr_data_control_offer_v1 *offer);
    void send(const char *mimeType, int fd);

    struct Transfer {
        int fd = -1;
        std::size_t sent = 0;
        long long lastProgressMs = 0;
    };
    enum class Read { Same, Other, TimedOut, Failed };

    Read readSelection();
    bool roundtrip();
    void dropOffer(zwlr_data_control_offer_v1 *&offer);
    bool continueTransfer(Transfer &transfer);
    void endTransfer(Transfer &transfer);

    const char *m_text;
    std::size_t m_size;
    const char *m_failure = "";

    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    wl_seat *m_seat = nullptr;
    zwlr_data_control_manager_v1 *m_manager = nullptr;
    zwlr_data_control_device_v1 *m_device = nullptr;
    zwlr_data_control_source_v1 *m_source = nullptr;

    // The offer announced last, before a selection event names it, and the text types
    // it offers.
    zwlr_data_control_offer_v1 *m_announced = nullptr;
    unsigned m_announcedTypes = 0;
    // The selection as the compositor last told it, and how many times it told.
    zwlr_data_control_offer_v1 *m_selection = nullptr;
    unsigned m_selectionTypes = 0;
    unsigned m_selections = 0;
    bool m_finished = false;
    bool m_cancelled = false;

    // Pastes in progress at once, each into a pipe of the pasting client.
    static constexpr std::size_t TransferSlots = 16;
    std::array<Transfer, TransferSlots> m_transfers{};
};
