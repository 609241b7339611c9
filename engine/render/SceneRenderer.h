// Renders one camera's view of the scene: "OnPreCull", culling by layer and view volume, visibility
// marks and "OnWillRenderObject", "OnPreRender", clearing, opaque renderers (by queue, front to back)
// then transparent ones (by sorting layer, order, queue, back to front), "OnRenderObject" to what was
// drawn, "OnPostRender", and the "OnRenderImage" hand-over. Cameras may render other cameras from
// these callbacks; the drawing state is saved and restored around each. Main thread.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>

namespace engine {

class Camera;
class GraphicsDevice;
class RenderSystem;
class RenderTexture;
struct PixelRect;

class SceneRenderer {
public:
    static void Render(Camera& camera);
    // The innermost camera rendering now, or null.
    static Camera* CurrentCamera();

private:
    // Everything between saving and restoring the drawing state; stops early when a callback
    // destroys the camera.
    static void RenderPass(Camera& camera, RenderSystem& system, GraphicsDevice& device);
    // "OnRenderImage" (or a plain copy) from the temporary to the camera's target, and what the
    // camera learns of its image effect.
    static void HandOverImage(Camera& camera, const HandleBase& self, RenderSystem& system,
                              RenderTexture& temporary, const Handle<RenderTexture>& finalHandle,
                              const PixelRect& viewport, uint64_t signature);
};

} // namespace engine
