// Renders one camera's view of the scene: "OnPreCull", culling by layer and view volume, visibility
// marks and "OnWillRenderObject", "OnPreRender", clearing, opaque renderers (by queue, front to back)
// then transparent ones (by sorting layer, order, queue, back to front), "OnRenderObject" to what was
// drawn, "OnPostRender", and the "OnRenderImage" hand-over. Cameras may render other cameras from
// these callbacks; the drawing state is saved and restored around each. Main thread.
#pragma once

namespace engine {

class Camera;

class SceneRenderer {
public:
    static void Render(Camera& camera);
    // The innermost camera rendering now, or null.
    static Camera* CurrentCamera();
};

} // namespace engine
