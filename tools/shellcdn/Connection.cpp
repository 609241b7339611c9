// Connection lookup through /proc/self/fd, resets through SO_LINGER 0, hang-up checks through poll.
#include "tools/shellcdn/Connection.h"

#include <arpa/inet.h>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace shellcdn {
namespace {

// The port in host byte order, or -1 for a socket that is neither IPv4 nor IPv6.
int PortOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

bool HasPorts(int socket, int localPort, int peerPort) {
    sockaddr_storage local{}, peer{};
    socklen_t localSize = sizeof local, peerSize = sizeof peer;
    // Fails for descriptors that aren't sockets, such as files and pipes, which rules them out.
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &localSize) != 0)
        return false;
    // Fails for the listening socket, which shares the local port but has no peer.
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0)
        return false;
    // All connections of a server share its local port; the peer port tells them apart. A client's
    // end in the same process has the two swapped and doesn't match.
    return PortOf(local) == localPort && PortOf(peer) == peerPort;
}

} // namespace

int FindConnectionSocket(int localPort, int peerPort) {
    DIR* folder = opendir("/proc/self/fd");
    if (!folder)
        return -1;
    int found = -1;
    while (const dirent* entry = readdir(folder)) {
        const std::string_view name = entry->d_name;
        int descriptor = -1;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), descriptor);
        // Skips "." and "..", and the descriptor opened for this very listing.
        if (error != std::errc() || end != name.data() + name.size() || descriptor == dirfd(folder))
            continue;
        if (HasPorts(descriptor, localPort, peerPort)) {
            found = descriptor;
            break;
        }
    }
    closedir(folder);
    return found;
}

bool ResetConnection(int socket) {
    const linger abortive{1, 0};
    if (setsockopt(socket, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive) != 0)
        return false;
    // The number is pointed at /dev/null rather than closed, because its owner will still use and
    // close it; a freed number could meanwhile go to another thread's file.
    const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing < 0)
        return false;
    // dup2 closes the socket's last reference, which with a zero linger time sends the reset.
    const bool replaced = dup2(nothing, socket) == socket;
    close(nothing);
    return replaced;
}

bool PeerHungUp(int socket, int milliseconds) {
    // POLLRDHUP has to be asked for; the other conditions tested below are reported by poll
    // regardless.
    pollfd watch{socket, POLLRDHUP, 0};
    // A timeout and a failed poll both count as not hung up.
    if (poll(&watch, 1, milliseconds) <= 0)
        return false;
    return (watch.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

} // namespace shellcdn
