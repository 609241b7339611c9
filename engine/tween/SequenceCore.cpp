// Sequence timing: entries rendered at their local times, loop boundaries, rewinding.
#include "engine/tween/SequenceCore.h"

#include "engine/log/Log.h"

#include <algorithm>

namespace engine::detail {

void SequenceCore::Add(double at, std::unique_ptr<TweenCore> tween) {
    if (tween->loops < 0) {
        Log::Warning("Tween: a tween inside a sequence can't loop for ever; it plays once.");
        tween->loops = 1;
    }
    tween->parent = this;
    duration = std::max(duration, at + tween->FullDuration());
    m_lastStart = at;
    auto place = std::upper_bound(m_entries.begin(), m_entries.end(), at,
                                  [](double time, const Entry& e) { return time < e.start; });
    m_entries.insert(place, Entry{at, std::move(tween)});
}

void SequenceCore::Shift(double seconds) {
    for (Entry& e : m_entries)
        e.start += seconds;
    m_lastStart += seconds;
    duration += seconds;
}

void SequenceCore::Apply(double progress, double legTime, int loop) {
    // Finish the loops passed over, each at its far end; a forward leg starts from rewound entries.
    for (; m_loop < loop && !killed; ++m_loop) {
        const bool reversedLeg = loopType == LoopType::Yoyo && m_loop % 2 == 1;
        RenderAt(reversedLeg ? 0.0 : duration);
        const bool nextReversed = loopType == LoopType::Yoyo && (m_loop + 1) % 2 == 1;
        if (!nextReversed)
            RewindEntries();
    }
    if (killed)
        return;
    // Without an ease the time inside the loop is used as it is, so entries start exactly at their
    // times.
    if (ease == Ease::Unset || ease == Ease::Linear || progress <= 0.0 || progress >= 1.0)
        RenderAt(legTime);
    else
        RenderAt(duration * EaseValue(ease, static_cast<float>(progress), overshoot, period));
}

void SequenceCore::RenderAt(double time) {
    const double previous = m_time;
    m_time = time;
    if (time >= previous) {
        for (Entry& e : m_entries) {
            if (killed || time < e.start)
                return;
            TweenCore& entry = *e.tween;
            const double full = entry.FullDuration();
            const double local = std::min(time - e.start, full);
            if (entry.started && local == entry.position && (entry.completed || local < full))
                continue; // nothing new for it
            entry.GoTo(local, false);
        }
    } else {
        for (auto it = m_entries.rbegin(); it != m_entries.rend() && !killed; ++it) {
            TweenCore& entry = *it->tween;
            const double local = std::clamp(time - it->start, 0.0, entry.FullDuration());
            if (entry.started && local != entry.position)
                entry.GoTo(local, true);
        }
    }
}

void SequenceCore::RewindEntries() {
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        it->tween->Rewind();
    m_time = 0;
}

void SequenceCore::Rewind() {
    RewindEntries();
    m_loop = 0;
    position = 0;
    completed = false;
}

} // namespace engine::detail
