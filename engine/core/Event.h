// A multicast event for C++ listeners: add returns an id, remove takes it; invoking copies the
// listener list first, so listeners may add or remove listeners (and a removed one is not called).
// Event<R(Args...)> is the form whose listeners return a value: Invoke returns the last listener's
// result (none without listeners), as multicast delegates do. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

// The listener list shared by both forms of Event.
template <class Signature> class ListenerList {
public:
    using Listener = std::function<Signature>;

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

protected:
    struct Entry {
        Listener fn;
        bool live;
    };
    std::vector<std::pair<int, std::shared_ptr<Entry>>> m_listeners;
    int m_nextId = 0;
};

// How an argument is held while the listeners run: by value, so that a listener destroying the
// sender (whose members the caller passed) leaves the later listeners valid values; only arguments
// declared as non-const references (an object the event is about) stay references.
template <class A>
using HeldArgument =
    std::conditional_t<std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>, A,
                       std::remove_cvref_t<A>>;

} // namespace detail

template <class... Args> class Event : public detail::ListenerList<void(Args...)> {
public:
    template <class... CallArgs> void Invoke(CallArgs&&... args) const {
        auto snapshot = this->m_listeners;
        std::tuple<detail::HeldArgument<Args>...> held(std::forward<CallArgs>(args)...);
        for (auto& [id, entry] : snapshot)
            if (entry->live)
                std::apply([&entry](auto&... values) { entry->fn(values...); }, held);
    }
};

template <class R, class... Args>
requires(!std::is_void_v<R>) class Event<R(Args...)> : public detail::ListenerList<R(Args...)> {
public:
    template <class... CallArgs> std::optional<R> Invoke(CallArgs&&... args) const {
        auto snapshot = this->m_listeners;
        std::tuple<detail::HeldArgument<Args>...> held(std::forward<CallArgs>(args)...);
        std::optional<R> result;
        for (auto& [id, entry] : snapshot)
            if (entry->live)
                result = std::apply([&entry](auto&... values) { return entry->fn(values...); }, held);
        return result;
    }
};

} // namespace engine
