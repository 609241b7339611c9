// Test fixture: compares rendered pixels with a golden PNG (by default under tests/engine/render/golden),
// allowing a per-channel tolerance. On a mismatch the actual image (and a map of the differing pixels) is
// written under the build tree's golden-actual folder; with SHELL_UPDATE_GOLDENS=1 the golden is
// rewritten from the actual image instead (someone must then look at it). Links against the render
// module (its PNG codec and Texture2D).
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

namespace shelltest {

struct GoldenOptions {
    int tolerance = 2;                                 // largest accepted difference in any channel
    int maxBadPixels = 0;                              // pixels allowed beyond the tolerance
    std::string folder = "tests/engine/render/golden"; // source-relative folder of the golden PNGs
};

// rgba: width x height packed RGBA8 pixels (bytes R, G, B, A), bottom row first.
::testing::AssertionResult MatchesGolden(int width, int height, const std::vector<uint32_t>& rgba,
                                         const std::string& name, GoldenOptions options = {});
// The texture must be readable.
::testing::AssertionResult MatchesGolden(const engine::Texture2D& texture, const std::string& name,
                                         GoldenOptions options = {});

void ExpectMatchesGolden(int width, int height, const std::vector<uint32_t>& rgba, const std::string& name,
                         GoldenOptions options = {});
void ExpectMatchesGolden(const engine::Texture2D& texture, const std::string& name,
                         GoldenOptions options = {});

} // namespace shelltest
