// Easing curves of the tweening library: maps the linear progress of a tween (0 to 1) to the eased
// progress. The numbering is the one scene and prefab data store (Unset 0, Linear 1, ...). Pure
// functions; any thread.
#pragma once

namespace engine {

enum class Ease {
    Unset, // the default ease of the tween kind (OutQuad for value tweens, Linear for sequences)
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

constexpr Ease kDefaultEase = Ease::OutQuad;
constexpr float kDefaultOvershoot = 1.70158f;

// Eased progress for t in [0, 1] (Back and Elastic leave [0, 1] on the way). `overshoot` is the
// overshoot of the Back eases and the amplitude of the Elastic ones; `period` is the Elastic period
// (0 picks 0.3, or 0.45 for InOutElastic). Unset evaluates as the default ease.
float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = 0.0f);

} // namespace engine
