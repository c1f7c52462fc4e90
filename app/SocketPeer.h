#pragma once

// The process at the other end of a connected local socket, as the kernel tells it: each
// side of the start channel talks only to a process of this user.
namespace SocketPeer {

// Whether the process at the other end of the socket runs as this user.
bool isThisUser(int fd);

} // namespace SocketPeer
