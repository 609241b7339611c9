// A planar mirror: whenever its mesh is about to be drawn, renders what one given camera sees,
// reflected in the mesh's plane (an oblique near plane cuts away what lies behind the mirror), into
// an RGB565 render texture, and hands that texture ("_ReflectionTex") and the projection to read it
// with ("_ProjMatrix") to the mesh's materials. Owns its texture and one hidden reflection camera per
// source camera; releases them when disabled. One reflection renders at a time, process-wide.
// Depends on the engine's render module. Main thread.
#pragma once

#include "engine/core/Component.h"

#include <map>
#include <optional>

namespace engine {
class Camera;
class MeshRenderer;
class RenderTexture;
} // namespace engine

namespace shell {

class PlumeUtilsMirrorReflection final : public engine::Behaviour {
    SHELL_OBJECT(PlumeUtilsMirrorReflection, engine::Behaviour)
public:
    // The layer that never shows in a reflection (by convention, water).
    static constexpr int kNeverReflectedLayer = 4;

    engine::Handle<engine::Camera> copyCamera;
    bool m_DisablePixelLights = true;
    int m_TextureSize = 512;
    float m_ClipPlaneOffset = 0.07f;
    int m_ReflectLayers = -1;
    // Source camera's instance id to its reflection camera.
    std::map<int, engine::Handle<engine::Camera>> m_ReflectionCameras;
    engine::Handle<engine::RenderTexture> m_ReflectionTexture;
    int m_OldReflectionTextureSize = 0;
    static inline bool s_InsideRendering = false;
    engine::Handle<engine::MeshRenderer> _renderer;

    // The reflection render (run on "OnWillRenderObject"; public for tools and tests).
    void OnWillRenderObject();

    unsigned UpdateMask() const override { return 0; }

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    engine::Camera* ReflectionCameraFor(engine::Camera& source);
    // False (with one logged error per bad size) when m_TextureSize cannot make a texture.
    bool EnsureTexture();
    void RenderReflection(engine::Camera& source, engine::Camera& reflection);
    void HandToMaterials(engine::Camera& source);

    std::optional<int> m_ReportedBadSize; // the unusable size already reported
};

// The reflection matrix of the plane (n.x, n.y, n.z, d): points p with n·p + d = 0 stay put.
engine::Matrix4x4 ReflectionMatrix(engine::Vector4 plane);

} // namespace shell
