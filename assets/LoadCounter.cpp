// Slots share the counter's state, so a slot released after its manager died touches nothing freed.
#include "assets/LoadCounter.h"

namespace shell {

LoadCounter::LoadCounter(std::function<void(int, bool)> onChange)
    : m_state(std::make_shared<LoadCounterState>()) {
    m_state->onChange = std::move(onChange);
}

void LoadCounter::Reset() {
    m_state->count = 0;
    ++m_state->generation;
}

LoadCounter::Slot::Slot(LoadCounter& counter) : m_state(counter.m_state), m_generation(m_state->generation) {
    ++m_state->count;
    if (m_state->onChange)
        m_state->onChange(m_state->count, true);
}

LoadCounter::Slot::~Slot() {
    if (m_state->generation != m_generation)
        return;
    --m_state->count;
    if (m_state->onChange)
        m_state->onChange(m_state->count, false);
}

} // namespace shell
