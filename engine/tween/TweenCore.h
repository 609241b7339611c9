// The state shared by every tween (value tweens, sequences, sequence callbacks): settings, callbacks
// and the timing that maps a position in time to a loop and a progress inside it. A top-level tween is
// owned by the TweenManager, a nested one by its sequence. Main thread only.
#pragma once

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

#include <cstdint>
#include <exception>
#include <functional>

namespace engine::detail {

class SequenceCore;

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Settings.
    double delay = 0;
    double duration = 0;
    int loops = 1; // -1: for ever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Unset;
    float overshoot = kDefaultOvershoot;
    float period = 0;
    bool ignoreTimeScale = false;
    bool autoKill = true;
    bool relative = false;
    const void* targetKey = nullptr;
    HandleBase targetObject; // assigned for Object targets: the tween dies with the object
    std::function<void()> onStart, onUpdate, onComplete, onKill;

    // State.
    uint64_t id = 0; // 0 for entries that no handle names (sequence callbacks)
    SequenceCore* parent = nullptr;
    int64_t createdFrame = 0;
    double position = 0; // seconds from the start of the delay
    bool started = false;
    bool playing = true;
    bool completed = false;
    bool killed = false;
    bool broken = false; // its getter or setter threw

    double FullDuration() const; // delay and every loop; infinity for infinite loops
    // The target was destroyed (or the value could not be read or written): the tween must not run.
    bool Lost() const { return broken || (targetObject.WasAssigned() && !targetObject.IsAlive()); }

    // Moves to `to` and applies the value there. Going forward, it starts the tween when the delay is
    // over (OnStart) and completes it at the end (OnComplete); going backward only values change.
    void GoTo(double to, bool backward);
    // To the end: the last loop's end, or the current loop's end for infinite loops.
    void GoToEnd();
    // Back to the start values, with its callbacks armed again.
    virtual void Rewind();
    virtual bool IsSequence() const { return false; }
    // Value tweens: see Tween::From.
    virtual void MakeFrom(bool fromRelative);

    void Fire(const std::function<void()>& callback, const char* name) const;

protected:
    // Reads the start values (once, when the delay is over).
    virtual void Startup() {}
    // Applies the state at `progress` (0 to 1), `legTime` seconds into loop number `loop`; yoyo legs
    // arrive reversed.
    virtual void Apply(double progress, double legTime, int loop) = 0;
    // Runs a getter or setter; an exception is logged and breaks the tween.
    template <class F> void Access(const char* what, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            Break(what, e.what());
        } catch (...) {
            Break(what, "unknown exception");
        }
    }

private:
    void Break(const char* what, const char* message);
};

// A sequence entry that only calls back (duration 0; its callback is its OnComplete).
class CallbackCore final : public TweenCore {
protected:
    void Apply(double, double, int) override {}
};

} // namespace engine::detail
