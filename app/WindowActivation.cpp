#include "WindowActivation.h"
#include "DisplayServer.h"
#include "X11Connection.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

namespace {

xcb_window_t rootOf(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// Asks the window manager to activate the window as of the time of the new start's click,
// the way a launcher's own window would be; the window's user time says the same to a
// manager that looks at that instead.
void activateAsOf(xcb_connection_t *connection, xcb_window_t window, quint32 time)
{
    const xcb_atom_t userTime = X11Connection::atom(connection, "_NET_WM_USER_TIME");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, userTime, XCB_ATOM_CARDINAL, 32,
                        1, &time);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = X11Connection::atom(connection, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1; // from an application
    event.data.data32[1] = time;
    xcb_send_event(connection, 0, rootOf(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
}

// The startup notification protocol's "remove" message: the launch feedback of that start
// ends. Sent to the root window in pieces of 20 bytes, the first of type _BEGIN, up to and
// including the terminating NUL.
void endLaunchFeedback(xcb_connection_t *connection, xcb_window_t window,
                       const QByteArray &startupId)
{
    QByteArray quoted;
    for (const char c : startupId) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    QByteArray message = "remove: ID=\"" + quoted + "\"";
    message += '\0';
    const xcb_atom_t begin = X11Connection::atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = X11Connection::atom(connection, "_NET_STARTUP_INFO");
    for (qsizetype offset = 0; offset < message.size(); offset += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = window;
        event.type = offset == 0 ? begin : more;
        std::memcpy(event.data.data8, message.constData() + offset,
                    size_t(std::min<qsizetype>(20, message.size() - offset)));
        xcb_send_event(connection, 0, rootOf(connection), XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char *>(&event));
    }
}

} // namespace

quint32 WindowActivation::startupTime(const QByteArray &startupId)
{
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return 0;
    bool valid = false;
    const quint32 time = startupId.mid(at + 5).toUInt(&valid);
    return valid ? time : 0;
}

void WindowActivation::bringForward(QWidget *window, const StartRequest &request)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    const bool onWayland = DisplayServer::isWayland();
    if (onWayland && !request.activationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", request.activationToken);
    window->activateWindow();

    xcb_connection_t *connection = onWayland ? nullptr : X11Connection::get();
    if (!connection)
        return;
    const auto id = xcb_window_t(window->winId());
    if (const quint32 time = startupTime(request.startupId))
        activateAsOf(connection, id, time);
    if (!request.startupId.isEmpty())
        endLaunchFeedback(connection, id, request.startupId);
    xcb_flush(connection);
}
