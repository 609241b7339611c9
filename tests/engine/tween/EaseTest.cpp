// Ease curves at fixed points, their end points, and the overshoot of Back and Elastic.
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Each curve is evaluated by EaseValue, which maps a time from 0 to 1 to a progress value. One
// test compares single points with known results, one checks both ends of every curve in an enum
// range, and one samples whole curves for their extremes. Comparisons with exact values allow 1e-5
// for float rounding.
struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

TEST(EaseTest, CurvesPassThroughKnownPoints) {
    // An In curve and its Out curve mirror each other: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and
    // InBounce at 0.5 is 1 - 0.765625 = 0.234375. An InOut curve squeezes both into one, so
    // InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125.
    const EasePoint points[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::InCirc, 0.5f, 0.1339746f},
        {Ease::InOutCirc, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 1.0f, 1.0f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::Unset, 0.5f, 0.75f}, // the default ease is OutQuad
        // InOutBack scales the overshoot by 1.525: it dips to -0.0997 and peaks at 1.0997.
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InOutBack, 0.75f, 1.0996818f},
    };
    for (const EasePoint& p : points)
        EXPECT_NEAR(EaseValue(p.ease, p.t), p.expected, 1e-5f)
            << "ease " << static_cast<int>(p.ease) << " at " << p.t;
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, so a curve is covered only if its value lies between Linear and
    // InOutBounce.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0.0f), 0.0f, 1e-5f) << "ease " << e;
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1.0f), 1.0f, 1e-5f) << "ease " << e;
    }
}

TEST(EaseTest, BackAndElasticLeaveTheUnitRange) {
    // Returns the highest or lowest of 1001 samples, 0.001 apart with both ends included. The
    // starting value of 10 or -10 lies far outside the curves, so the first sample replaces it.
    auto extreme = [](Ease ease, bool highest, float overshoot = kDefaultOvershoot) {
        float best = highest ? -10.0f : 10.0f;
        for (int i = 0; i <= 1000; ++i) {
            float v = EaseValue(ease, i / 1000.0f, overshoot);
            best = highest ? std::max(best, v) : std::min(best, v);
        }
        return best;
    };
    EXPECT_GT(extreme(Ease::OutBack, true), 1.05f);
    EXPECT_LT(extreme(Ease::InBack, false), -0.05f);
    EXPECT_GT(extreme(Ease::OutBack, true, 3.0f), extreme(Ease::OutBack, true)) << "overshoot sets how far";
    EXPECT_GT(extreme(Ease::OutElastic, true), 1.05f);
    EXPECT_LT(extreme(Ease::InElastic, false), -0.05f);
    // Bounce is the contrast: it touches 1 but must not pass it.
    EXPECT_LE(extreme(Ease::OutBounce, true), 1.0f);
}

} // namespace
