// Rendering a camera for golden comparisons.
#include "tests/toolkit/ToolkitGolden.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace shelltest {

// Points the camera at a fresh target of the given size, renders once, and copies the picture
// through the active render texture into a new texture that the caller can compare.
engine::Texture2D* RenderToTexture(engine::Camera& camera, int width, int height) {
    auto& world = engine::World::Current();
    auto* target =
        world.Create<engine::RenderTexture>(width, height, 24, engine::RenderTextureFormat::ARGB32);
    camera.targetTexture = target;
    camera.Render();
    // ReadPixels takes its pixels from the active render texture, so the target is made active for
    // the copy and the former one is put back afterwards.
    engine::RenderTexture* previous = engine::RenderTexture::Active();
    engine::RenderTexture::SetActive(target);
    auto* image = world.Create<engine::Texture2D>(width, height, engine::TextureFormat::RGBA32, false);
    image->ReadPixels(engine::Rect(0, 0, float(width), float(height)), 0, 0);
    image->Apply();
    engine::RenderTexture::SetActive(previous);
    camera.targetTexture = nullptr;
    return image;
}

} // namespace shelltest
