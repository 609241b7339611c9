// The blend table against the blend equation computed independently in floating point, for every
// pair of factor codes, including the hand-written loops of the common pairs.
#include "engine/render/Blend.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace shelltest {
namespace {

// Returns the weight for channel c of colours scaled to 0..1, with index 3 as alpha. It is written
// apart from the table under test so that the two can disagree.
double FactorOf(int code, const double s[4], const double d[4], int c) {
    switch (code) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return d[c];
    case 3:
        return s[c];
    case 4:
        return 1 - d[c];
    case 5:
        return s[3];
    case 6:
        return 1 - s[c];
    case 7:
        return d[3];
    case 8:
        return 1 - d[3];
    case 9:
        // Alpha has weight 1, while colour is limited by the room left in the target: source alpha
        // 0.5 over target alpha 0.75 gives 0.25.
        return c == 3 ? 1 : std::min(s[3], 1 - d[3]);
    case 10:
        return 1 - s[3];
    }
    return 0;
}

// Channel 0 goes into the lowest byte and alpha into the highest, so {1, 2, 3, 4} becomes
// 0x04030201.
uint32_t Pack(const int v[4]) {
    return uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16 | uint32_t(v[3]) << 24;
}

TEST(BlendTest, EveryFactorPairFollowsTheBlendEquation) {
    const int pairs[][2][4] = {
        {{200, 100, 50, 128}, {10, 20, 240, 255}}, {{255, 255, 255, 255}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {255, 128, 1, 77}},         {{13, 250, 97, 1}, {140, 140, 140, 254}},
        {{255, 0, 128, 200}, {255, 255, 0, 100}},
    };
    // The casts rely on the enum values matching the codes in FactorOf; 11 by 11 gives 121 pairs.
    for (int src = 0; src <= 10; ++src)
        for (int dst = 0; dst <= 10; ++dst) {
            BlendFunction blend = GetBlendFunction(BlendFactor(src), BlendFactor(dst));
            for (const auto& pair : pairs) {
                double s[4], d[4];
                for (int c = 0; c < 4; ++c)
                    s[c] = pair[0][c] / 255.0, d[c] = pair[1][c] / 255.0;
                int expected[4];
                for (int c = 0; c < 4; ++c) {
                    double v = s[c] * FactorOf(src, s, d, c) + d[c] * FactorOf(dst, s, d, c);
                    // Rounds to nearest and caps at 255. The tiny addend keeps an exact half that
                    // came out slightly low, such as 127.4999999999, rounding up to 128. The
                    // factors are not negative, so no lower bound is needed.
                    expected[c] = int(std::min(255.0, std::floor(v * 255.0 + 0.5 + 1e-9)));
                }
                uint32_t source = Pack(pair[0]), target = Pack(pair[1]);
                blend(&target, &source, 1);
                EXPECT_EQ(target, Pack(expected)) << "src " << src << " dst " << dst;
            }
        }
}

TEST(BlendTest, PremultiplyingBlendEqualsPremultiplyingFirst) {
    BlendFunction fused = GetPremultiplyingBlendFunction();
    BlendFunction premultiplied = GetBlendFunction(BlendFactor::One, BlendFactor::OneMinusSrcAlpha);
    uint32_t seed = 7;
    for (int i = 0; i < 2000; ++i) {
        // A fixed seed and unsigned wrap-around make the sequence repeatable. The source takes one
        // draw and the target the next.
        uint32_t s = seed = seed * 1664525u + 1013904223u, d = seed = seed * 1664525u + 1013904223u;
        uint32_t a = s >> 24, p = a << 24;
        // Rounds each colour after scaling it by alpha and keeps alpha itself: 200 at alpha 128
        // gives 100.39, stored as 100. The fused function must match this rounding bit for bit.
        for (int c = 0; c < 3; ++c)
            p |= uint32_t(std::floor(((s >> (8 * c)) & 0xFF) * a / 255.0 + 0.5)) << (8 * c);
        uint32_t viaFused = d, viaPremultiplied = d;
        fused(&viaFused, &s, 1);
        premultiplied(&viaPremultiplied, &p, 1);
        ASSERT_EQ(viaFused, viaPremultiplied) << std::hex << s << " over " << d;
    }
}

TEST(BlendTest, ColorMaskKeepsTheMaskedChannels) {
    uint32_t blended[2] = {0x44332211u, 0x88776655u}, original[2] = {0xDDCCBBAAu, 0x11111111u};
    ApplyColorMask(blended, original, 2, ColorWriteRed | ColorWriteAlpha);
    // Red in the low byte and alpha in the high byte come from the blended pixel; the middle two
    // bytes are put back from the original.
    EXPECT_EQ(blended[0], 0x44CCBB11u);
    EXPECT_EQ(blended[1], 0x88111155u);
}

} // namespace
} // namespace shelltest
