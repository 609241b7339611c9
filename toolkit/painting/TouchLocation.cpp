// Locating touches on painter canvases.
#include "toolkit/painting/TouchLocation.h"

#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"

namespace shell {

// Takes a touch from screen to canvas pixels in separate steps that callers chain: camera, local
// point, UV, then pixel.
engine::Camera* CameraOrMain(engine::Camera* camera) {
    return camera ? camera : engine::Camera::Main();
}

bool ScreenToLocal(engine::Camera* camera, const engine::Transform& transform, engine::Vector3 screen,
                   engine::Vector3& local) {
    if (!camera) {
        engine::Log::Error("PlumeUtils: no camera to locate the touch (none given and no main camera).");
        return false;
    }
    local = transform.InverseTransformPoint(camera->ScreenToWorldPoint(screen));
    return true;
}

engine::Vector2 SpriteCanvasUV(engine::Vector3 local, float width, float height) {
    // On a 200 wide canvas, local x 0.5 gives (50 + 100) / 200 = 0.75; points off the canvas fall
    // outside 0..1, unclamped.
    return {(local.x * 100 + width / 2) / width, (local.y * 100 + height / 2) / height};
}

engine::Vector3 UVToPixel(engine::Vector2 uv, float width, float height) {
    // v grows upwards, pixel y downwards: height 100 and v 0.75 give y 25.
    return {uv.x * width, height - uv.y * height, 0};
}

} // namespace shell
