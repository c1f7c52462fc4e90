# Watches the X display for startup notification messages (the launch feedback protocol:
# client messages of type _NET_STARTUP_INFO_BEGIN and _NET_STARTUP_INFO sent to the root
# window) and prints each whole message as "MESSAGE <text>". First it prints the server's
# time as "TIME <milliseconds>", taken from a property change, for a startup id's _TIME.
# With the argument "time" it prints the time and ends.
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("align", ctypes.c_int), ("data", ctypes.c_ubyte * 20)]
class PropertyNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("atom", ctypes.c_ulong),
                ("time", ctypes.c_ulong), ("state", ctypes.c_int)]
class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessage), ("property", PropertyNotify),
                ("pad", ctypes.c_long * 24)]
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XCreateSimpleWindow.restype = ctypes.c_ulong
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
x11.XFlush.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
root = x11.XDefaultRootWindow(display)
PropertyChangeMask = 1 << 22
x11.XSelectInput(display, root, PropertyChangeMask)
# The server's time now, from a property change on a window of our own.
window = x11.XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0)
x11.XSelectInput(display, window, PropertyChangeMask)
probe = x11.XInternAtom(display, b"KAOPITA_TEST_TIME", 0)
x11.XChangeProperty(display, window, probe, 31, 8, 0, b"x", 1)
x11.XFlush(display)
begin = x11.XInternAtom(display, b"_NET_STARTUP_INFO_BEGIN", 0)
more = x11.XInternAtom(display, b"_NET_STARTUP_INFO", 0)
message = b""
event = Event()
while True:
    x11.XNextEvent(display, ctypes.byref(event))
    if event.type == 28 and event.property.window == window:
        print("TIME", event.property.time, flush=True)
        if sys.argv[1:] == ["time"]:
            sys.exit(0)
    elif event.type == 33 and event.client.message_type in (begin, more):
        if event.client.message_type == begin:
            message = b""
        chunk = bytes(event.client.data)
        message += chunk.split(b"\0")[0]
        if b"\0" in chunk:
            print("MESSAGE", message.decode(errors="replace"), flush=True)
            message = b""
