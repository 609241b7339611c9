// Engine.Camera and Engine.CameraClearFlags: the main, current and enabled cameras, aspect, pixel
// rectangle and matrices, the conversions between screen, viewport and world points, and rendering
// on request. Screen points may be given as Vector2 (z 0), as touch and pointer positions come.
// Projection, clearing, culling, depth, viewport and target are reflected fields. Main thread.
#include "engine/render/Camera.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/RenderBindings.h"

namespace engine::script {

void OpenRenderCameraBinding(Bindings& bindings) {
    bindings.Enum<CameraClearFlags>("Engine", "CameraClearFlags",
                                    {{"Skybox", CameraClearFlags::Skybox},
                                     {"SolidColor", CameraClearFlags::SolidColor},
                                     {"Depth", CameraClearFlags::Depth},
                                     {"Nothing", CameraClearFlags::Nothing}});

    bindings.Class<Camera>("Engine")
        .StaticProperty("main", &Camera::Main)
        .StaticProperty("current", &Camera::Current)
        .StaticProperty("allCameras", &Camera::AllCameras)
        .StaticProperty("allCamerasCount", [] { return static_cast<int>(Camera::AllCameras().size()); })
        .Property("aspect", &Camera::Aspect, &Camera::SetAspect)
        .Property("pixelRect", &Camera::GetPixelRect, &Camera::SetPixelRect)
        .Property("pixelWidth", &Camera::PixelWidth)
        .Property("pixelHeight", &Camera::PixelHeight)
        .Property("projectionMatrix", &Camera::ProjectionMatrix, &Camera::SetProjectionMatrix)
        .Property("worldToCameraMatrix", &Camera::WorldToCameraMatrix, &Camera::SetWorldToCameraMatrix)
        .Property("cameraToWorldMatrix", &Camera::CameraToWorldMatrix)
        .Method("ResetAspect", &Camera::ResetAspect)
        .Method("ResetProjectionMatrix", &Camera::ResetProjectionMatrix)
        .Method("ResetWorldToCameraMatrix", &Camera::ResetWorldToCameraMatrix)
        .Method("CalculateObliqueMatrix", &Camera::CalculateObliqueMatrix)
        .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
        .Method("WorldToViewportPoint", &Camera::WorldToViewportPoint)
        .Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint)
        .Method("ViewportToScreenPoint", &Camera::ViewportToScreenPoint)
        .Method("ViewportPointToRay", &Camera::ViewportPointToRay)
        .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint,
                [](const Camera& c, Vector2 p) { return c.ScreenToWorldPoint(Vector3(p)); })
        .Method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint,
                [](const Camera& c, Vector2 p) { return c.ScreenToViewportPoint(Vector3(p)); })
        .Method("ScreenPointToRay", &Camera::ScreenPointToRay,
                [](const Camera& c, Vector2 p) { return c.ScreenPointToRay(Vector3(p)); })
        .Method("Render", &Camera::Render);
}

} // namespace engine::script
