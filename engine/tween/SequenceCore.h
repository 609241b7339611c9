// A sequence: a timeline of nested tweens and callbacks, each at a start time. It owns its entries;
// moving the sequence renders every entry at its local time (in start order going forward, in
// reverse going backward) and rewinds them between loops. Main thread only.
#pragma once

#include "engine/tween/TweenCore.h"

#include <memory>
#include <vector>

namespace engine::detail {

class SequenceCore final : public TweenCore {
public:
    struct Entry {
        double start;
        std::unique_ptr<TweenCore> tween;
    };

    SequenceCore() { ease = Ease::Linear; }

    // Places an entry at `at` seconds (after those already starting there) and stretches the
    // timeline to hold it.
    void Add(double at, std::unique_ptr<TweenCore> tween);
    // Moves every entry later by `seconds`.
    void Shift(double seconds);
    double LastStart() const { return m_lastStart; }
    void SetLastStart(double at) { m_lastStart = at; }
    const std::vector<Entry>& Entries() const { return m_entries; }

    bool IsSequence() const override { return true; }
    void Rewind() override;

protected:
    void Apply(double progress, double legTime, int loop) override;

private:
    void RenderAt(double time);
    void RewindEntries();

    std::vector<Entry> m_entries; // by start time
    double m_lastStart = 0;
    double m_time = 0; // where the entries were last rendered, inside one loop
    int m_loop = 0;
};

} // namespace engine::detail
