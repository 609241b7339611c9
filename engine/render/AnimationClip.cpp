// Clip evaluation and events.
#include "engine/render/AnimationClip.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <cstring>

namespace engine {

// Evaluates keyframe curves onto an object hierarchy and sends the clip's timed events.
// SampleAnimation resolves each curve's path, evaluates it and lets Apply write the single
// component that PropertyOf decodes from the property name. FireEvents works separately on a time
// interval, so the caller must pass adjoining intervals for each event to fire once.
SHELL_DEFINE_TYPE(AnimationClip) {
    type.Field("length", &AnimationClip::length).Field("wrapMode", &AnimationClip::wrapMode);
}

namespace {

// Which value a property names: the vector (0 position, 1 Euler angles, 2 scale, 3 colour) and the
// component index, or vector -1.
std::pair<int, int> PropertyOf(const std::string& property) {
    static const char* vectors[4] = {"localPosition.", "localEulerAngles.", "localScale.", "color."};
    for (int v = 0; v < 4; ++v) {
        std::string_view prefix = vectors[v];
        // Exactly one character must follow the prefix: "color.a" gives vector 3, index 3, while
        // "localScale.xy" is rejected.
        if (property.size() != prefix.size() + 1 || property.compare(0, prefix.size(), prefix) != 0)
            continue;
        const char* components = v == 3 ? "rgba" : "xyz";
        const char* at = std::strchr(components, property.back());
        // strchr also finds the terminating zero, so the *at check rejects a name that ends in a
        // null character.
        if (at && *at)
            return {v, int(at - components)};
    }
    return {-1, 0};
}

void Apply(GameObject& target, const std::string& property, float value) {
    auto [vector, index] = PropertyOf(property);
    Transform& t = target.transform();
    // Reads the whole vector and replaces one component, so separate curves for x and y do not
    // overwrite each other.
    auto set = [index, value](Vector3 v) {
        (index == 0 ? v.x : index == 1 ? v.y : v.z) = value;
        return v;
    };
    if (vector == 0)
        t.SetLocalPosition(set(t.LocalPosition()));
    else if (vector == 1)
        t.SetLocalEulerAngles(set(t.LocalEulerAngles()));
    else if (vector == 2)
        t.SetLocalScale(set(t.LocalScale()));
    else if (vector == 3)
        if (auto* sprite = target.GetComponent<SpriteRenderer>()) {
            float* channels[4] = {&sprite->color.r, &sprite->color.g, &sprite->color.b, &sprite->color.a};
            *channels[index] = value;
        }
}

} // namespace

// Needs keys in time order, as CheckCurve demands, and holds the first and last values outside
// their range. Two keys may share a time to make a step: with values 5 and 9 at time 1, time 1
// gives 5 and anything later starts from 9.
float AnimationCurve::Evaluate(float time) const {
    if (keys.empty())
        return 0;
    if (time <= keys.front().time)
        return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i)
        if (time <= keys[i].time) {
            const AnimationKeyframe &a = keys[i - 1], &b = keys[i];
            float span = b.time - a.time;
            // Keys (1, 10) and (3, 20) at time 2 give 10 + 10 * 1 / 2 = 15.
            return span > 0 ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
        }
    return keys.back().value;
}

bool AnimationClip::CheckCurve(const AnimationCurve& curve, std::string& error) {
    if (PropertyOf(curve.property).first < 0) {
        error =
            "the property '" + curve.property +
            "' is not one of localPosition, localEulerAngles, localScale (.x .y .z) or color (.r .g .b .a)";
        return false;
    }
    // Equal times pass; the negated comparison also rejects NaN times, which a plain less-than
    // test would let through.
    for (size_t i = 1; i < curve.keys.size(); ++i)
        if (!(curve.keys[i].time >= curve.keys[i - 1].time)) {
            error = "the keys of '" + curve.property + "' are not in time order";
            return false;
        }
    return true;
}

float AnimationClip::Length() const {
    // A positive explicit length wins even over later keys; otherwise the last key or event sets
    // the end, and an empty clip gives 0.
    if (length > 0)
        return length;
    float end = 0;
    for (const AnimationCurve& c : curves)
        if (!c.keys.empty())
            end = std::max(end, c.keys.back().time);
    for (const AnimationEvent& e : events)
        end = std::max(end, e.time);
    return end;
}

void AnimationClip::SampleAnimation(GameObject& root, float time) const {
    for (const AnimationCurve& c : curves) {
        Transform* t = c.path.empty() ? &root.transform() : root.transform().Find(c.path);
        // A curve whose path finds no child is skipped, and the others still apply.
        if (t)
            Apply(t->gameObject(), c.property, c.Evaluate(time));
    }
}

void AnimationClip::FireEvents(GameObject& root, float from, float to) const {
    HandleBase alive(&root);
    for (const AnimationEvent& e : events) {
        // The interval excludes from and includes to: after a call ending at 0.5, a call from 0.5
        // to 1 skips an event at 0.5 and sends one at 1. A negative from lets events at time 0
        // fire.
        if (!(e.time > from && e.time <= to) && !(from < 0 && e.time == 0))
            continue;
        if (!alive.IsAlive())
            return; // a handler destroyed the object
        std::any payload;
        if (!e.stringParameter.empty())
            payload = e.stringParameter;
        SendMessage(&root, e.functionName, payload);
    }
}

} // namespace engine
