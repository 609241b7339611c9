// Socket-level faults for the dev resource server: finding the socket of the connection a request
// came in on, resetting it, and waiting for its peer to hang up. Linux only (reads /proc/self/fd).
// Called on the server's worker threads.
#pragma once

namespace shellcdn {

// The server-side socket whose local and peer ports are these (host order), or -1.
int FindConnectionSocket(int localPort, int peerPort);

// Aborts the connection with a TCP reset. The descriptor stays valid (it then refers to /dev/null),
// so the HTTP server's own close later does not hit a reused descriptor.
bool ResetConnection(int socket);

// True once the peer has closed or reset the connection; waits at most `milliseconds`.
bool PeerHungUp(int socket, int milliseconds);

} // namespace shellcdn
