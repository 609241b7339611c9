// SIGINT and SIGTERM as a request to stop: the first one is remembered for the main loop to act on
// (the player then quits the world at its next frame and tears down as at a normal end); a second one
// has the system's default effect, so a stuck teardown can still be interrupted. Installed once on
// the main thread; the handler may run on any thread.
#pragma once

namespace shellplay {

class StopSignals {
public:
    static void Install();
    // The signal received (SIGINT or SIGTERM), or 0.
    static int Received();
    // "SIGINT" or "SIGTERM".
    static const char* Name(int signal);
};

} // namespace shellplay
