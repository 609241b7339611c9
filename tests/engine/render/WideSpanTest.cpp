// The wide span passes and blends against their scalar references: random spans of odd lengths at
// unaligned starts, for every blend-factor pair, the premultiplying blend, the one-colour blends,
// modulation (colours below and above 1.0), premultiplication and row blending (tinted or not). Sources mix
// fully clear and fully opaque pixels with the rest, so that the shortcuts of the wide loops are taken.
#include "engine/render/Blend.h"
#include "engine/render/PixelSpans.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace engine;

namespace shelltest {
namespace {

constexpr int kMaxSpan = 67;

struct Spans {
    std::mt19937 random{20261224};

    uint32_t Pixel() {
        uint32_t p = uint32_t(random());
        switch (random() % 4) {
        case 0:
            return p & 0x00FFFFFFu; // clear
        case 1:
            return p | 0xFF000000u; // opaque
        default:
            return p;
        }
    }
    // Pixels whose alpha is shared by runs of four or more, so that whole steps of the wide loops
    // see one kind of alpha.
    std::vector<uint32_t> Row(int n) {
        std::vector<uint32_t> row(size_t(n) + 8);
        for (size_t i = 0; i < row.size();) {
            const uint32_t kind = uint32_t(random() % 3);
            for (size_t end = std::min(row.size(), i + 4 + random() % 6); i < end; ++i) {
                uint32_t p = uint32_t(random());
                row[i] = kind == 0 ? (p & 0x00FFFFFFu) : (kind == 1 ? (p | 0xFF000000u) : Pixel());
            }
        }
        return row;
    }
    // Span lengths from 0 to kMaxSpan (odd ones included) at starts 0..3 pixels into the row.
    template <class Check> void ForEachSpan(Check check) {
        for (int n = 0; n <= kMaxSpan; ++n)
            for (int start = 0; start < 4; ++start)
                check(start, n);
    }
};

TEST(WideSpanTest, EveryBlendPairEqualsItsScalarReference) {
    Spans spans;
    for (int src = 0; src <= 10; ++src)
        for (int dst = 0; dst <= 10; ++dst) {
            BlendFunction wide = GetBlendFunction(BlendFactor(src), BlendFactor(dst));
            BlendFunction scalar = GetBlendFunction(BlendFactor(src), BlendFactor(dst), PixelPath::Scalar);
            spans.ForEachSpan([&](int start, int n) {
                std::vector<uint32_t> source = spans.Row(n), a = spans.Row(n), b = a;
                wide(a.data() + start, source.data() + start, n);
                scalar(b.data() + start, source.data() + start, n);
                ASSERT_EQ(a, b) << "src " << src << " dst " << dst << ", " << n << " pixels at " << start;
            });
        }
}

TEST(WideSpanTest, PremultiplyingBlendEqualsItsScalarReference) {
    Spans spans;
    BlendFunction wide = GetPremultiplyingBlendFunction(),
                  scalar = GetPremultiplyingBlendFunction(PixelPath::Scalar);
    EXPECT_NE(wide, nullptr);
    for (int round = 0; round < 20; ++round)
        spans.ForEachSpan([&](int start, int n) {
            std::vector<uint32_t> source = spans.Row(n), a = spans.Row(n), b = a;
            wide(a.data() + start, source.data() + start, n);
            scalar(b.data() + start, source.data() + start, n);
            ASSERT_EQ(a, b) << n << " pixels at " << start;
        });
}

// The one-colour forms against the blend over a row of that colour; pairs without one are left to
// the row path.
TEST(WideSpanTest, OneColourBlendsEqualTheBlendOverARowOfThatColour) {
    Spans spans;
    int forms = 0;
    for (int src = 0; src <= 10; ++src)
        for (int dst = 0; dst <= 10; ++dst)
            for (PixelPath path : {PixelPath::Wide, PixelPath::Scalar})
                for (uint32_t colour :
                     {0x00000000u, 0x00FFFFFFu, 0xFF102030u, 0x80FF00C0u, 0x01FFFFFFu, 0xFE000001u}) {
                    BlendFunction blend = GetBlendFunction(BlendFactor(src), BlendFactor(dst), path);
                    ConstantBlendFunction constant = ConstantFormOf(blend, colour);
                    if (!constant)
                        continue;
                    ++forms;
                    spans.ForEachSpan([&](int start, int n) {
                        std::vector<uint32_t> row(size_t(n) + 8, colour), a = spans.Row(n), b = a;
                        constant(a.data() + start, colour, n);
                        GetBlendFunction(BlendFactor(src), BlendFactor(dst),
                                         PixelPath::Scalar)(b.data() + start, row.data(), n);
                        ASSERT_EQ(a, b)
                            << "src " << src << " dst " << dst << " colour " << std::hex << colour;
                    });
                }
    EXPECT_EQ(forms, 4 * 6); // SrcAlpha / OneMinusSrcAlpha and One / Zero, on both paths, every colour
}

TEST(WideSpanTest, ModulationEqualsItsScalarReference) {
    Spans spans;
    const uint32_t colours[][4] = {{256, 256, 256, 256}, {256, 0, 0, 256}, {77, 128, 200, 153},
                                   {0, 0, 0, 0},         {1, 255, 256, 2}, {300, 256, 1024, 700}};
    for (const auto& colour : colours)
        spans.ForEachSpan([&](int start, int n) {
            std::vector<uint32_t> a = spans.Row(n), b = a;
            ModulateSpan(a.data() + start, n, colour);
            ModulateSpan(b.data() + start, n, colour, PixelPath::Scalar);
            ASSERT_EQ(a, b) << n << " pixels at " << start << ", colour " << colour[0] << " " << colour[1]
                            << " " << colour[2] << " " << colour[3];
        });
}

TEST(WideSpanTest, PremultiplicationAndRowBlendingEqualTheirScalarReferences) {
    Spans spans;
    for (int round = 0; round < 10; ++round)
        spans.ForEachSpan([&](int start, int n) {
            std::vector<uint32_t> a = spans.Row(n), b = a;
            PremultiplySpan(a.data() + start, n);
            PremultiplySpan(b.data() + start, n, PixelPath::Scalar);
            ASSERT_EQ(a, b) << n << " pixels at " << start;
        });
    // Row blending alone and followed by a modulation (the tinted bilinear rows of sprites and stamps).
    const uint32_t tints[][4] = {{256, 0, 0, 256}, {77, 128, 200, 153}, {300, 256, 1024, 700}};
    for (const uint32_t* tint : {static_cast<const uint32_t*>(nullptr), tints[0], tints[1], tints[2]})
        for (uint32_t f : {0u, 1u, 77u, 128u, 255u, 256u})
            spans.ForEachSpan([&](int start, int n) {
                std::vector<uint32_t> top = spans.Row(n), bottom = spans.Row(n), a(size_t(n) + 8, 0), b = a;
                LerpRows(a.data() + start, top.data() + start, bottom.data() + 3, f, n, tint);
                LerpRows(b.data() + start, top.data() + start, bottom.data() + 3, f, n, tint,
                         PixelPath::Scalar);
                ASSERT_EQ(a, b) << n << " pixels at " << start << ", weight " << f
                                << (tint ? ", tinted" : "");
            });
}

} // namespace
} // namespace shelltest
