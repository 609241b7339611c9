// The by-name message broadcaster: a process-wide registry of named events and their listeners.
// Broadcasting a name calls its listeners in the order added (a listener may add or remove others);
// Cleanup removes every listener, as the loading page and the messenger helper do between contents.
// Static; main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace shell {

class Messenger {
public:
    using Listener = std::function<void()>;

    // Returns the id that removes the listener again (0, adding nothing, for an empty listener).
    static int AddListener(const std::string& eventType, Listener listener);
    static void RemoveListener(const std::string& eventType, int id);
    static void Broadcast(const std::string& eventType);
    static size_t ListenerCount(const std::string& eventType);
    static void Cleanup();
};

} // namespace shell
