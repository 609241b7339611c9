// The broadcaster's registry: one event per name.
#include "scripting/Messenger.h"

#include "engine/core/Event.h"

#include <map>

namespace shell {

namespace {
// Keeps the process-wide map from event name to listeners, built on first use so that it exists
// whenever a caller needs it. AddListener creates the entry of a name and RemoveListener drops it
// with its last listener, while Broadcast and ListenerCount look names up without creating them.
// Nothing here locks.
std::map<std::string, engine::Event<>>& Events() {
    static std::map<std::string, engine::Event<>> events;
    return events;
}
} // namespace

int Messenger::AddListener(const std::string& eventType, Listener listener) {
    // Tested before the lookup, because operator[] would leave an entry without listeners behind.
    if (!listener)
        return 0;
    return Events()[eventType].Add(std::move(listener));
}

void Messenger::RemoveListener(const std::string& eventType, int id) {
    auto it = Events().find(eventType);
    if (it == Events().end())
        return;
    it->second.Remove(id);
    if (it->second.Empty())
        Events().erase(it);
}

void Messenger::Broadcast(const std::string& eventType) {
    auto it = Events().find(eventType);
    if (it == Events().end())
        return;
    // A copy: listeners may clean the registry up while it runs.
    engine::Event<> event = it->second;
    event.Invoke();
}

size_t Messenger::ListenerCount(const std::string& eventType) {
    auto it = Events().find(eventType);
    return it == Events().end() ? 0 : it->second.Count();
}

void Messenger::Cleanup() {
    for (auto& [name, event] : Events())
        event.Clear();
    Events().clear();
}

} // namespace shell
