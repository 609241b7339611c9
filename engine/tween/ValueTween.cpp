// Value tweens: a start value read through the getter, an end value, and the eased value written
// through the setter, for floats, vectors, colours and rotations (shortest way). The Tween::To entry
// points create them.
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenManager.h"

#include <utility>

namespace engine {

namespace {

// How each value kind interpolates, adds an offset (relative tweens) and steps on (incremental loops).
template <class T> T Interpolate(const T& a, const T& b, float t) {
    // t is not clamped, so an ease that overshoots passes the end value: from 0 to 10, t = 1.1
    // gives 11.
    return a + (b - a) * t;
}
// Overload resolution prefers this plain function to the template for quaternions. It is unclamped
// for the same reason as the template.
Quaternion Interpolate(const Quaternion& a, const Quaternion& b, float t) {
    return Quaternion::SlerpUnclamped(a, b, t);
}

template <class T> T Offset(const T& base, const T& by) {
    return base + by;
}
// Rotations combine by multiplication, where the order of the operands matters.
Quaternion Offset(const Quaternion& base, const Quaternion& by) {
    return base * by;
}

// Shifts the value by one whole range per finished loop: from 0 to 10, a value of 5 in loop 2
// becomes 25.
template <class T> T Increment(const T& value, const T& start, const T& end, int loop) {
    return value + (end - start) * static_cast<float>(loop);
}
// Rotations do not accumulate, so Incremental loops of a quaternion tween look like Restart.
Quaternion Increment(const Quaternion& value, const Quaternion&, const Quaternion&, int) {
    return value;
}

template <class T> class ValueTween final : public detail::TweenCore {
public:
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float seconds)
        : m_getter(std::move(getter)), m_setter(std::move(setter)), m_end(end) {
        // Negative and NaN durations become 0 as well; GoTo then uses progress 1 and the end value
        // is applied in the first step.
        duration = seconds > 0 ? seconds : 0;
    }

    // Swaps the ends before the tween has started. With a current value of 3 and an end of 10 it
    // runs from 10 to 3, or from 13 to 3 when relative.
    void MakeFrom(bool fromRelative) override {
        if (started || Lost() || !m_getter || !m_setter)
            return;
        Access("getter", [&] {
            T current = m_getter();
            m_start = fromRelative ? Offset(current, m_end) : m_end;
            m_end = current;
        });
        // If the getter threw, the start value is not usable, so it is neither marked as fixed nor
        // written through the setter.
        m_startFixed = !broken;
        if (m_startFixed)
            Access("setter", [&] { m_setter(m_start); });
    }

protected:
    void Startup() override {
        // After From() both ends are already final, so the getter is not read again and the
        // relative setting is not applied.
        if (m_startFixed || Lost() || !m_getter)
            return;
        Access("getter", [&] { m_start = m_getter(); });
        // Turns m_end from an offset into an absolute value. This must happen only once, which
        // GoTo ensures by calling Startup only while the tween has not started.
        if (relative)
            m_end = Offset(m_start, m_end);
    }

    void Apply(double progress, double, int loop) override {
        // Checked before each write, so the setter is not called once the target is destroyed or
        // an accessor has thrown.
        if (Lost() || !m_setter)
            return;
        T value =
            Interpolate(m_start, m_end, EaseValue(ease, static_cast<float>(progress), overshoot, period));
        if (loopType == LoopType::Incremental && loop > 0)
            value = Increment(value, m_start, m_end, loop);
        Access("setter", [&] { m_setter(value); });
    }

private:
    std::function<T()> m_getter;
    std::function<void(T)> m_setter;
    T m_start{};
    T m_end;
    bool m_startFixed = false; // From() chose the start value
};

template <class T>
Tween Make(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
    // T is deduced from the std::function types, so each Tween::To overload picks its own
    // ValueTween.
    return TweenManager::Get().Add(
        std::make_unique<ValueTween<T>>(std::move(getter), std::move(setter), end, duration));
}

} // namespace

Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    return Make(std::move(getter), std::move(setter), end, duration);
}
Tween Tween::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                float duration) {
    return Make(std::move(getter), std::move(setter), end, duration);
}
Tween Tween::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                float duration) {
    return Make(std::move(getter), std::move(setter), end, duration);
}
Tween Tween::To(std::function<Vector4()> getter, std::function<void(Vector4)> setter, Vector4 end,
                float duration) {
    return Make(std::move(getter), std::move(setter), end, duration);
}
Tween Tween::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
    return Make(std::move(getter), std::move(setter), end, duration);
}
Tween Tween::To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion end,
                float duration) {
    return Make(std::move(getter), std::move(setter), end, duration);
}

} // namespace engine
