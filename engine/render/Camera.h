// A camera: orthographic or perspective projection, clearing, culling by layer, the target (a render
// texture or the screen) and the part of it it draws into, the projection and world-to-camera
// matrices (computed from the settings unless set explicitly), and the conversions between screen
// pixels, viewport fractions and world points. Enabled cameras render every frame in order of
// depth; any camera renders on request with Render(). Main thread.
#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <vector>

namespace engine {

class RenderTexture;

enum class CameraClearFlags : int { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// The payload of the "OnRenderImage" message: the camera's image, and where the handler must blit
// it (null: the screen).
struct RenderImageArgs {
    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
};

class Camera final : public Behaviour {
    SHELL_OBJECT(Camera, Behaviour)
public:
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    int cullingMask = -1; // bit per layer
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    Rect rect{0, 0, 1, 1}; // normalized viewport
    Handle<RenderTexture> targetTexture;

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* Main();
    static std::vector<Camera*> AllCameras();
    // The camera rendering right now (null outside camera rendering).
    static Camera* Current();

    // Width / height of the pixel rectangle unless set.
    float Aspect() const;
    void SetAspect(float aspect);
    void ResetAspect();

    // The viewport in pixels of the target (rect clamped to 0..1, times the target size).
    Rect GetPixelRect() const;
    void SetPixelRect(Rect pixels);
    int PixelWidth() const;
    int PixelHeight() const;

    Matrix4x4 ProjectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m);
    void ResetProjectionMatrix();
    // World to camera space (camera space looks down -z, as projection matrices expect).
    Matrix4x4 WorldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& m);
    void ResetWorldToCameraMatrix();
    Matrix4x4 CameraToWorldMatrix() const { return WorldToCameraMatrix().Inverse(); }
    // The projection with its near plane replaced by clipPlane (camera space).
    Matrix4x4 CalculateObliqueMatrix(Vector4 clipPlane) const;

    // Screen points are pixels of the target from the bottom-left; viewport points are fractions
    // of the camera's rectangle; z is the distance in world units in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the point.
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    // Renders the camera now into its target.
    void Render();

    unsigned UpdateMask() const override { return 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class SceneRenderer;
    Vector2 TargetSize() const;

    bool m_customProjection = false, m_customWorldToCamera = false, m_customAspect = false;
    Matrix4x4 m_projection, m_worldToCamera;
    float m_aspect = 1.0f;
    // Whether a component of the object handled OnRenderImage, for the component set hashed here.
    uint64_t m_imageEffectProbe = 0;
    bool m_hasImageEffect = false;
};

} // namespace engine
