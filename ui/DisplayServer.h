#pragma once

// Which display server the program runs on, as far as its windows have to know.
namespace DisplayServer {

// Qt's wayland and wayland-egl platforms alike; false before the application exists.
bool isWayland();

} // namespace DisplayServer
