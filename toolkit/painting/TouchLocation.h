// Where a touch lands on a painter's canvas: a screen position through a camera into an object's
// local space, the sprite-canvas UV of a local point (centred, 100 pixels per unit), and the pixel
// point of a UV (top-left origin). Plain functions; main thread (they read cameras and transforms).
#pragma once

#include "engine/core/Math.h"

namespace engine {
class Camera;
class Transform;
} // namespace engine

namespace shell {

// The camera, or the main camera when none is given (null when there is neither).
engine::Camera* CameraOrMain(engine::Camera* camera);
// The screen position (pixels, depth in z) as a point in the transform's local space; false, with
// a logged error, without a camera.
bool ScreenToLocal(engine::Camera* camera, const engine::Transform& transform, engine::Vector3 screen,
                   engine::Vector3& local);
// u = (x * 100 + W / 2) / W, v = (y * 100 + H / 2) / H.
engine::Vector2 SpriteCanvasUV(engine::Vector3 local, float width, float height);
// (u * W, H - v * H, 0).
engine::Vector3 UVToPixel(engine::Vector2 uv, float width, float height);

} // namespace shell
