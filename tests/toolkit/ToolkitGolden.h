// Golden images of the toolkit tests live in tests/toolkit/golden; this gives the shared comparer
// that folder (failure images still land in the build tree), and renders a camera into a readable
// texture.
#pragma once

#include "tests/support/GoldenImage.h"

#include <string>

namespace engine {
class Camera;
class Texture2D;
} // namespace engine

namespace shelltest {

// Comparer options for a golden of tests/toolkit/golden.
inline GoldenOptions ToolkitGolden(int tolerance = 2, int maxBadPixels = 0) {
    return GoldenOptions{tolerance, maxBadPixels, "tests/toolkit/golden"};
}

// Renders the camera into a new render texture of that size and reads it back.
engine::Texture2D* RenderToTexture(engine::Camera& camera, int width, int height);

} // namespace shelltest
