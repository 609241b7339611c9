// Tweens: animations of a value through a getter and a setter over a duration, with an ease, a delay,
// loops and callbacks, and sequences that lay tweens out on a timeline. `Tween` and `Sequence` are
// handles: they never dangle, and every call on a killed tween does nothing (IsActive() reads false).
// Tweens advance in the Tweens phase (after routines, before LateUpdate), from the frame after the one
// they were created in; the start value is read when the tween starts, after its delay. A tween whose
// target Object is destroyed is killed silently (no callback runs) and never calls its setter again.
// Modules add their shortcuts (UI, sprites, audio) on top of Tween::To with a target. Main thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>

namespace engine {

class Object;

namespace detail {
class TweenCore;
}

enum class LoopType {
    Restart,     // each loop starts again from the start value
    Yoyo,        // every other loop runs backwards
    Incremental, // each loop continues from where the last one ended (value tweens; Restart otherwise)
};

class Tween {
public:
    Tween() = default; // an empty handle, never active
    explicit Tween(uint64_t id) : m_id(id) {}

    // Value tweens from the getter's value (read at start) to `end` over `duration` seconds, with
    // the default ease (OutQuad). Quaternions turn the shortest way.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
                    float duration);
    static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                    float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                    float duration);
    static Tween To(std::function<Vector4()> getter, std::function<void(Vector4)> setter, Vector4 end,
                    float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                    float duration);
    static Tween To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                    Quaternion end, float duration);

    // Kills the running top-level tweens whose target is `target` (an Object or any pointer key);
    // returns how many. Tweens inside sequences go with their sequence.
    static int KillTweensOf(const void* target, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const void* target);
    // Top-level tweens alive (playing, paused or kept after completion).
    static int ActiveCount();

    // Settings (chainable). Ease parameters: the overshoot of Back eases or the amplitude and period
    // of Elastic ones.
    Tween& SetEase(Ease ease, float overshootOrAmplitude = kDefaultOvershoot, float period = 0.0f);
    Tween& SetDelay(float seconds);
    // loops: a count (0 counts as 1) or -1 for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Advance on unscaled time, ignoring the time scale.
    Tween& SetUpdate(bool ignoreTimeScale);
    // The end value is an offset from the start value (value tweens).
    Tween& SetRelative(bool relative = true);
    // Kept after completing (so it can be restarted) instead of being killed.
    Tween& SetAutoKill(bool autoKill);
    // The target: its key for KillTweensOf; an Object also kills the tween when it is destroyed.
    Tween& SetTarget(const Object* target);
    Tween& SetTarget(const void* key);
    // Turns a value tween around: the value jumps to the end value now and tweens back to where it
    // was (relative: the end value is an offset from the current one).
    Tween& From(bool relative = false);

    // Callbacks; an exception escaping one is logged and the tween goes on.
    Tween& OnStart(std::function<void()> callback);    // once, when it leaves its delay
    Tween& OnUpdate(std::function<void()> callback);   // after every step that moved it
    Tween& OnComplete(std::function<void()> callback); // when it reaches its end
    Tween& OnKill(std::function<void()> callback);     // when it is killed (also after completing)

    // Control of top-level tweens (a tween inside a sequence is controlled through its sequence).
    // Kill(true) first goes to the end value and calls OnComplete.
    void Kill(bool complete = false);
    void Pause();
    void Play();
    // Back to the start values, playing from the beginning (of the delay, too).
    void Restart();
    // To the end value (the current loop's end for infinite loops), OnComplete; then killed unless
    // auto-kill is off.
    void Complete();

    bool IsActive() const;  // not killed
    bool IsPlaying() const; // active, not paused and not complete
    bool IsComplete() const;
    // Seconds without the delay; with includeLoops, all loops (-1 for infinite loops).
    float Duration(bool includeLoops = true) const;
    uint64_t Id() const { return m_id; }
    friend bool operator==(const Tween& a, const Tween& b) { return a.m_id == b.m_id; }

protected:
    uint64_t m_id = 0;
};

// A timeline of tweens, intervals and callbacks. Build it in the frame it is created (it starts
// playing the next frame, and then takes no more entries). Tweens added to it are controlled by it
// from then on. Default ease Linear.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(uint64_t id) : Tween(id) {}
    static Sequence Create();

    // At the end of the timeline.
    Sequence& Append(const Tween& tween);
    // At the start time of the last entry added.
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    // Moves everything later by `seconds`.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

private:
    enum class Place { End, WithLast, At };
    Sequence& Add(const Tween& tween, Place place, float at, const char* operation);
};

} // namespace engine
