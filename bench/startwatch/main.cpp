// Starts a program on the X server of $DISPLAY and reports, from just before the exec:
//   - when its first top-level window was mapped (MapNotify seen on the root window),
//   - when that window first had something drawn into it (a DAMAGE notification),
//   - its resident memory (VmRSS and Pss) once a given time after the start has passed.
// Then it kills the program (or, with --term, asks it to end and waits, so that it can
// save what it saves; with --usr1, ends it with SIGUSR1, which neither the program nor the
// floor handles, so that a valgrind it runs under still writes what it counted, and
// nothing of the program's own ending is counted). With --idle-ms N it waits at least N ms
// after the first frame before it reads the memory and ends the program. One line on
// standard output:
//   map_ms paint_ms rss_kb pss_kb
//
// Only xcb is used, and the DAMAGE requests are built by hand, so the bench needs no
// extension library beyond libxcb itself.
//
// usage: bench_startwatch [--rss-after-ms N] [--idle-ms N] [--timeout-ms N] [--term | --usr1]
//                         -- PROGRAM [ARGS...]

#include "XcbExtensionRequest.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

extern char **environ;

namespace {

xcb_extension_t damageExtension = {"DAMAGE", 0};

constexpr uint8_t DamageQueryVersion = 0;
constexpr uint8_t DamageCreate = 1;
constexpr uint8_t DamageReportNonEmpty = 3; // one notification, when nothing becomes something

struct QueryVersionRequest {
    uint8_t majorOpcode;
    uint8_t minorOpcode;
    uint16_t length;
    uint32_t clientMajor;
    uint32_t clientMinor;
};

struct CreateRequest {
    uint8_t majorOpcode;
    uint8_t minorOpcode;
    uint16_t length;
    uint32_t damage;
    uint32_t drawable;
    uint8_t level;
    uint8_t pad[3];
};

struct NotifyEvent {
    uint8_t responseType;
    uint8_t level;
    uint16_t sequence;
    uint32_t drawable;
    uint32_t damage;
    uint32_t timestamp;
    int16_t area[4];
    int16_t geometry[4];
};

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

bool initDamage(xcb_connection_t *c, uint8_t &firstEvent)
{
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &damageExtension);
    if (!ext || !ext->present)
        return false;
    firstEvent = ext->first_event;
    // The server ignores DAMAGE requests from a client that has not said its version.
    QueryVersionRequest request{0, 0, 0, 1, 1};
    const unsigned sequence =
        sendExtensionRequest(c, &damageExtension, DamageQueryVersion, request, false);
    xcb_generic_error_t *error = nullptr;
    void *reply = xcb_wait_for_reply(c, sequence, &error);
    const bool ok = reply != nullptr && error == nullptr;
    std::free(reply);
    std::free(error);
    return ok;
}

void watchDamage(xcb_connection_t *c, xcb_window_t window)
{
    CreateRequest request{};
    request.damage = xcb_generate_id(c);
    request.drawable = window;
    request.level = DamageReportNonEmpty;
    sendExtensionRequest(c, &damageExtension, DamageCreate, request, true);
    xcb_flush(c);
}

long statusField(pid_t pid, const char *file, const char *field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(in, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::strtol(line.c_str() + length + 1, nullptr, 10);
    }
    return -1;
}

[[noreturn]] void fail(const char *what, pid_t child)
{
    std::fprintf(stderr, "bench_startwatch: %s\n", what);
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    std::exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    double rssAfterMs = 1000;
    double timeoutMs = 30000;
    double idleMs = 0;
    int endSignal = SIGKILL;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        if (arg == "--") {
            ++first;
            break;
        }
        if (arg == "--rss-after-ms" && first + 1 < argc)
            rssAfterMs = std::atof(argv[++first]);
        else if (arg == "--timeout-ms" && first + 1 < argc)
            timeoutMs = std::atof(argv[++first]);
        else if (arg == "--idle-ms" && first + 1 < argc)
            idleMs = std::atof(argv[++first]);
        else if (arg == "--term")
            endSignal = SIGTERM;
        else if (arg == "--usr1")
            endSignal = SIGUSR1;
        else
            fail("usage: bench_startwatch [--rss-after-ms N] [--idle-ms N] [--timeout-ms N]"
                 " [--term | --usr1] -- PROGRAM [ARGS...]",
                 0);
    }
    if (first >= argc)
        fail("no program given", 0);

    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c))
        fail("cannot connect to the X server", 0);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    uint8_t damageFirstEvent = 0;
    if (!initDamage(c, damageFirstEvent))
        fail("the X server has no DAMAGE extension", 0);

    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    // A round trip, so the selection is in force before the program starts.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    const double start = nowMs();
    pid_t child = 0;
    if (posix_spawn(&child, argv[first], nullptr, nullptr, argv + first, environ) != 0)
        fail("cannot start the program", 0);

    std::set<xcb_window_t> created;
    xcb_window_t mapped = XCB_NONE;
    double mapMs = -1;
    double paintMs = -1;
    const int fd = xcb_get_file_descriptor(c);
    while (mapMs < 0 || paintMs < 0) {
        xcb_generic_event_t *event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c))
                fail("lost the X server", child);
            const double left = start + timeoutMs - nowMs();
            if (left <= 0)
                fail("no window mapped and painted in time", child);
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child)
                fail("the program ended before its window was painted", 0);
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, left > 50 ? 50 : int(left) + 1);
            continue;
        }
        const double at = nowMs() - start;
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            auto *create = reinterpret_cast<xcb_create_notify_event_t *>(event);
            if (create->parent == root && !create->override_redirect) {
                created.insert(create->window);
                // Before the program can map it, so its first drawing is not missed.
                watchDamage(c, create->window);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            if (mapped == XCB_NONE && created.count(map->window) && !map->override_redirect) {
                mapped = map->window;
                mapMs = at;
            }
        } else if (type == damageFirstEvent) {
            auto *notify = reinterpret_cast<NotifyEvent *>(event);
            if (mapped != XCB_NONE && notify->drawable == mapped && paintMs < 0)
                paintMs = at;
        }
        std::free(event);
    }

    const double waitUntil = std::max(start + rssAfterMs, start + paintMs + idleMs);
    while (nowMs() < waitUntil)
        usleep(useconds_t((waitUntil - nowMs()) * 1000) + 1);
    const long rssKb = statusField(child, "status", "VmRSS");
    const long pssKb = statusField(child, "smaps_rollup", "Pss");

    kill(child, endSignal);
    waitpid(child, nullptr, 0);
    xcb_disconnect(c);
    std::printf("%.2f %.2f %ld %ld\n", mapMs, paintMs, rssKb, pssKb);
    return 0;
}
