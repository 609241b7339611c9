// Golden images of the toolkit tests live in tests/toolkit/golden; this names them for the shared
// comparer (whose folder is the render tests'), and renders a camera into a readable texture.
#pragma once

#include "tests/support/GoldenImage.h"

#include <string>

namespace engine {
class Camera;
class Texture2D;
} // namespace engine

namespace shelltest {

inline std::string ToolkitGolden(const std::string& name) {
    return "../../../toolkit/golden/" + name;
}

// Renders the camera into a new render texture of that size and reads it back.
engine::Texture2D* RenderToTexture(engine::Camera& camera, int width, int height);

} // namespace shelltest
