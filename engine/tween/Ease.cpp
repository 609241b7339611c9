// The easing equations (Penner's, on normalised time).
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas of equal curvature, each recentred on its own vertex. Because n equals d squared,
// the first arc reaches exactly 1 at t = 1/d, and the added constants make neighbouring arcs meet.
// For t = 0.5 the second branch shifts t to about -0.045 and returns 0.015625 + 0.75 = 0.765625.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// A sine wave whose height grows as 2^(10(t-1)). The ends are returned directly because the
// formula leaves a small residue at t = 0 instead of an exact zero.
float InElastic(float t, float amplitude, float period) {
    if (t <= 0.0f || t >= 1.0f)
        return t <= 0.0f ? 0.0f : 1.0f;
    float s;
    // asin accepts nothing above 1, so a smaller amplitude is raised to 1, for which the shift is
    // a quarter period. In both branches s makes the wave arrive at exactly 1 when t is 1.
    if (amplitude < 1.0f) {
        amplitude = 1.0f;
        s = period / 4.0f;
    } else {
        s = period / (2.0f * kPi) * std::asin(1.0f / amplitude);
    }
    t -= 1.0f;
    return -(amplitude * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period));
}

// The in-out form of an ease built from its "in" half.
template <class In> float InOut(float t, In in) {
    // The second half is the first one turned about the midpoint, and the halves join at 0.5 as
    // long as in(1) is 1. With a square, t = 0.75 gives 1 - 0.25 * 0.5 = 0.875.
    return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}

} // namespace

float EaseValue(Ease ease, float t, float overshoot, float period) {
    switch (ease) {
    case Ease::Unset:
        // Recurses once only, since kDefaultEase is itself a concrete curve.
        return EaseValue(kDefaultEase, t, overshoot, period);
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
        return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
        return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2.0f - t);
    case Ease::InOutQuad:
        return InOut(t, [](float x) { return x * x; });
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
        return InOut(t, [](float x) { return x * x * x; });
    case Ease::InQuart:
        return std::pow(t, 4.0f);
    case Ease::OutQuart:
        return 1.0f - std::pow(1.0f - t, 4.0f);
    case Ease::InOutQuart:
        return InOut(t, [](float x) { return std::pow(x, 4.0f); });
    case Ease::InQuint:
        return std::pow(t, 5.0f);
    case Ease::OutQuint:
        return 1.0f - std::pow(1.0f - t, 5.0f);
    case Ease::InOutQuint:
        return InOut(t, [](float x) { return std::pow(x, 5.0f); });
    case Ease::InExpo:
        // The power alone would give 2^-10, about 0.001, at t = 0, so the start is pinned to zero.
        return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
        return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        return InOut(t, [](float x) { return x <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (x - 1.0f)); });
    case Ease::InCirc:
        // fmax keeps rounding or a t just past 1 from handing sqrt a negative number, which would
        // yield NaN.
        return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
    case Ease::OutCirc:
        return std::sqrt(std::fmax(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
    case Ease::InOutCirc:
        return InOut(t, [](float x) { return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - x * x)); });
    case Ease::InElastic:
        return InElastic(t, overshoot, period > 0 ? period : 0.3f);
    case Ease::OutElastic:
        return 1.0f - InElastic(1.0f - t, overshoot, period > 0 ? period : 0.3f);
    case Ease::InOutElastic: {
        // InOut feeds x at twice the speed of t, so a period of 0.45 covers 0.225 of the whole
        // tween.
        float p = period > 0 ? period : 0.45f;
        return InOut(t, [&](float x) { return InElastic(x, overshoot, p); });
    }
    case Ease::InBack:
        // Negative until t passes overshoot / (overshoot + 1), about 0.63 by default; that is the
        // pull back before the move.
        return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack: {
        float u = t - 1.0f;
        return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
    }
    case Ease::InOutBack: {
        // InOut halves the height of the dip, so the overshoot is enlarged first: 1.70158 becomes
        // about 2.59.
        float s = overshoot * 1.525f;
        return InOut(t, [s](float x) { return x * x * ((s + 1.0f) * x - s); });
    }
    case Ease::InBounce:
        return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return InOut(t, [](float x) { return 1.0f - OutBounce(1.0f - x); });
    }
    // Reached only by a number that matches no enumerator, for instance one cast from stored data;
    // it then behaves as Linear.
    return t;
}

} // namespace engine
