// The count of a manager's running loads, and the slot each load routine holds in it from the
// moment it counts until it ends, however it ends: done, an error raised out of it, or its frames
// destroyed when the manager stops its routines. Reset (the managers' DisposeAll) sets the count to 0
// and disowns every slot taken before, so those never give anything back. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace shell {

struct LoadCounterState {
    int count = 0;
    uint64_t generation = 0;
    std::function<void(int count, bool rose)> onChange;
};

class LoadCounter {
public:
    // onChange(count, rose) after every change made by a slot: rose when a slot was taken, false when
    // one was given back (the managers log it).
    explicit LoadCounter(std::function<void(int count, bool rose)> onChange = {});

    int Count() const { return m_state->count; }
    void Reset();

    class Slot {
    public:
        explicit Slot(LoadCounter& counter);
        ~Slot();
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

    private:
        std::shared_ptr<LoadCounterState> m_state; // outlives the manager if the frame does
        uint64_t m_generation;
    };

private:
    std::shared_ptr<LoadCounterState> m_state;
};

} // namespace shell
