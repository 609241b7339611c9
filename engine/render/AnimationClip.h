// Keyframed animation clips: float curves on transform and colour properties of an object or its
// children (by path), events that call a method by name on the animated object at given times, a
// length and a wrap mode. Plain assets (bundles import them from JSON); Animation.h plays them.
// Main thread.
#pragma once

#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine {

enum class AnimationWrapMode : int { Once = 1, Loop = 2 };

struct AnimationKeyframe {
    float time = 0;
    float value = 0;
};

// One animated float: "localPosition.x|y|z", "localEulerAngles.x|y|z", "localScale.x|y|z" of the
// transform, or "color.r|g|b|a" of the object's sprite renderer; path names a descendant
// ("Body/Arm"), empty for the animated object itself. Values between keys are linear; before the
// first key the first value holds, after the last the last.
struct AnimationCurve {
    std::string path;
    std::string property;
    std::vector<AnimationKeyframe> keys; // by increasing time
    float Evaluate(float time) const;
};

// Calls functionName on every component of the animated object that handles it (a by-name message,
// carrying stringParameter when it is not empty).
struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
};

class AnimationClip final : public Object {
    SHELL_OBJECT(AnimationClip, Object)
public:
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events; // by increasing time
    float length = 0;                   // seconds; 0 means the last key or event
    AnimationWrapMode wrapMode = AnimationWrapMode::Once;

    float Length() const;
    // Writes every curve's value at the time into the object tree.
    void SampleAnimation(GameObject& root, float time) const;
    // Sends the events whose time lies in (from, to] (from < 0 includes time 0).
    void FireEvents(GameObject& root, float from, float to) const;
    // False (with the reason) for a property the player cannot drive or keys out of order.
    static bool CheckCurve(const AnimationCurve& curve, std::string& error);
};

} // namespace engine
