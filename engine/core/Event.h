// A multicast event for C++ listeners: add returns an id, remove takes it; invoking copies the
// listener list first, so listeners may add or remove listeners (and a removed one is not called).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args> class Event {
public:
    using Listener = std::function<void(Args...)>;

    int Add(Listener listener) {
        int id = ++m_nextId;
        m_listeners.push_back({id, std::make_shared<Entry>(Entry{std::move(listener), true})});
        return id;
    }
    void Remove(int id) {
        for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it)
            if (it->first == id) {
                it->second->live = false;
                m_listeners.erase(it);
                return;
            }
    }
    void Clear() {
        for (auto& l : m_listeners)
            l.second->live = false;
        m_listeners.clear();
    }
    bool Empty() const { return m_listeners.empty(); }
    size_t Count() const { return m_listeners.size(); }

    template <class... CallArgs> void Invoke(CallArgs&&... args) const {
        auto snapshot = m_listeners;
        for (auto& [id, entry] : snapshot)
            if (entry->live)
                entry->fn(args...);
    }

private:
    struct Entry {
        Listener fn;
        bool live;
    };
    std::vector<std::pair<int, std::shared_ptr<Entry>>> m_listeners;
    int m_nextId = 0;
};

} // namespace engine
