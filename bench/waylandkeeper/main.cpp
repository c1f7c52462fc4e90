// One life of a process that keeps the selection of a Wayland compositor with the
// data-control protocol ($WAYLAND_DISPLAY), seen from the client it takes it from:
//   - this client sets the selection (through data-control, as it has no window), takes
//     the time and posix_spawns the keeper with the text on a pipe (with --handed-over,
//     first the line the program writes on Wayland, "0"), written and closed at once;
//     meanwhile it answers the keeper's own paste of its text;
//   - take_ms: until this client is told its selection was replaced (cancelled);
//   - paste_ms: then until it has read the text back as text/plain;charset=utf-8 (checked);
//   - rss_kb: the keeper's VmRSS right after that paste;
//   - end_ms: this client sets the selection again; until the keeper has ended.
// One line on standard output:
//   take_ms paste_ms rss_kb end_ms
//
// usage: bench_wayland_keeper [--handed-over] [--timeout-ms N] TEXT -- PROGRAM [ARGS...]

#include "KeeperLife.h"

#include <wayland-client.h>
#include <wlr-data-control-unstable-v1-client-protocol.h>

#include <poll.h>

#include <cstdio>
#include <cstring>
#include <string>

using KeeperLife::fail;
using KeeperLife::nowMs;

namespace {

constexpr char Utf8Type[] = "text/plain;charset=utf-8";

struct Client {
    std::string text;
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_seat *seat = nullptr;
    zwlr_data_control_manager_v1 *manager = nullptr;
    zwlr_data_control_device_v1 *device = nullptr;
    zwlr_data_control_source_v1 *source = nullptr;
    bool cancelled = false;
    // The offer announced last, and the selection's: whether each offers UTF-8 text.
    zwlr_data_control_offer_v1 *announced = nullptr;
    bool announcedUtf8 = false;
    zwlr_data_control_offer_v1 *selection = nullptr;
    bool selectionUtf8 = false;
    unsigned selections = 0;
};

void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *client = static_cast<Client *>(data);
    if (!client->manager
        && std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0)
        client->manager = static_cast<zwlr_data_control_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    else if (!client->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        client->seat =
            static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}
void globalRemove(void *, wl_registry *, uint32_t) {}
constexpr wl_registry_listener registryListener = {global, globalRemove};

void offer(void *data, zwlr_data_control_offer_v1 *offer, const char *type)
{
    auto *client = static_cast<Client *>(data);
    if (offer == client->announced && std::strcmp(type, Utf8Type) == 0)
        client->announcedUtf8 = true;
}
constexpr zwlr_data_control_offer_v1_listener offerListener = {offer};

void dataOffer(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *offer)
{
    auto *client = static_cast<Client *>(data);
    if (client->announced)
        zwlr_data_control_offer_v1_destroy(client->announced);
    client->announced = offer;
    client->announcedUtf8 = false;
    zwlr_data_control_offer_v1_add_listener(offer, &offerListener, client);
}
void selection(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *offer)
{
    auto *client = static_cast<Client *>(data);
    ++client->selections;
    if (client->selection && client->selection != offer)
        zwlr_data_control_offer_v1_destroy(client->selection);
    client->selection = offer;
    client->selectionUtf8 = offer && offer == client->announced && client->announcedUtf8;
    if (offer == client->announced)
        client->announced = nullptr;
}
void finished(void *, zwlr_data_control_device_v1 *) {}
void primarySelection(void *, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *) {}
constexpr zwlr_data_control_device_v1_listener deviceListener = {dataOffer, selection, finished,
                                                                 primarySelection};

void send(void *data, zwlr_data_control_source_v1 *, const char *, int32_t fd)
{
    const std::string &text = static_cast<Client *>(data)->text;
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t written = write(fd, text.data() + sent, text.size() - sent);
        if (written <= 0)
            break;
        sent += std::size_t(written);
    }
    close(fd);
}
void cancelled(void *data, zwlr_data_control_source_v1 *)
{
    static_cast<Client *>(data)->cancelled = true;
}
constexpr zwlr_data_control_source_v1_listener sourceListener = {send, cancelled};

// Sets this client's own selection.
void own(Client &client)
{
    if (client.source)
        zwlr_data_control_source_v1_destroy(client.source);
    client.cancelled = false;
    client.source = zwlr_data_control_manager_v1_create_data_source(client.manager);
    zwlr_data_control_source_v1_add_listener(client.source, &sourceListener, &client);
    zwlr_data_control_source_v1_offer(client.source, Utf8Type);
    zwlr_data_control_device_v1_set_selection(client.device, client.source);
    if (wl_display_roundtrip(client.display) < 0)
        fail("the compositor went away");
}

// Dispatches events until done() or the deadline.
template <typename Done>
bool dispatchUntil(Client &client, Done done, double deadline)
{
    while (!done()) {
        while (wl_display_prepare_read(client.display) != 0)
            wl_display_dispatch_pending(client.display);
        if (done()) {
            wl_display_cancel_read(client.display);
            break;
        }
        wl_display_flush(client.display);
        const double left = deadline - nowMs();
        if (left <= 0) {
            wl_display_cancel_read(client.display);
            return false;
        }
        pollfd readable = {wl_display_get_fd(client.display), POLLIN, 0};
        if (poll(&readable, 1, int(left) + 1) > 0) {
            if (wl_display_read_events(client.display) < 0)
                fail("the compositor went away");
        } else {
            wl_display_cancel_read(client.display);
        }
        wl_display_dispatch_pending(client.display);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    KeeperLife::benchName = "bench_wayland_keeper";
    const KeeperLife::Arguments arguments = KeeperLife::parse(argc, argv);
    Client client;
    client.text = arguments.text;

    client.display = wl_display_connect(nullptr);
    if (!client.display)
        fail("no Wayland display");
    client.registry = wl_display_get_registry(client.display);
    wl_registry_add_listener(client.registry, &registryListener, &client);
    wl_display_roundtrip(client.display);
    if (!client.manager || !client.seat)
        fail("the compositor offers no data-control protocol");
    client.device = zwlr_data_control_manager_v1_get_data_device(client.manager, client.seat);
    zwlr_data_control_device_v1_add_listener(client.device, &deviceListener, &client);
    own(client);

    // The keeper's selection is the next one the compositor tells.
    const unsigned ownSelection = client.selections;
    const std::string message =
        (arguments.handedOver ? std::string("0\n") : std::string()) + client.text;
    const double start = nowMs();
    const pid_t pid = KeeperLife::spawnWith(arguments.program, message);

    const double deadline = start + arguments.timeoutMs;
    if (!dispatchUntil(
            client, [&] { return client.cancelled; }, deadline))
        fail("the program did not take the selection");
    const double taken = nowMs();

    if (!dispatchUntil(
            client,
            [&] {
        return client.selections > ownSelection && client.selection && client.selectionUtf8;
            },
            deadline))
        fail("the program's selection offers no UTF-8 text");
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        fail("pipe");
    zwlr_data_control_offer_v1_receive(client.selection, Utf8Type, ends[1]);
    close(ends[1]);
    wl_display_flush(client.display);
    std::string pasted;
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(ends[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        pasted.append(chunk, std::size_t(got));
    }
    close(ends[0]);
    const double pastedAt = nowMs();
    if (pasted != client.text)
        fail("the paste gave another text");
    const long rss = KeeperLife::residentKb(pid);

    own(client);
    const double lost = nowMs();
    KeeperLife::awaitEnd(pid, lost, arguments.timeoutMs);
    const double end = nowMs();
    std::printf("%.3f %.3f %ld %.3f\n", taken - start, pastedAt - taken, rss, end - lost);
    wl_display_disconnect(client.display);
    return 0;
}
