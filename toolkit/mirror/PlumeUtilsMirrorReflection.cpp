// The mirror's reflection render and its clean-up.
#include "toolkit/mirror/PlumeUtilsMirrorReflection.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Skybox.h"

#include <string>

namespace shell {

using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

// Draws the mirror image in answer to the "OnWillRenderObject" message and leaves the result in
// the mesh's materials. A pass runs from EnsureTexture through ReflectionCameraFor and
// RenderReflection to HandToMaterials, under a static flag that stops nested passes. Awake
// registers the handler and Start looks up the renderer, without which a pass returns early.
// Texture and cameras are made on demand and kept between passes; OnDisable destroys them, and the
// next pass makes them anew.
SHELL_DEFINE_TYPE(PlumeUtilsMirrorReflection) {
    using C = PlumeUtilsMirrorReflection;
    type.Field("copyCamera", &C::copyCamera).Field("m_DisablePixelLights", &C::m_DisablePixelLights);
    type.Field("m_TextureSize", &C::m_TextureSize).Field("m_ClipPlaneOffset", &C::m_ClipPlaneOffset);
    type.Field("m_ReflectLayers", &C::m_ReflectLayers);
}

// Builds I - 2nnᵀ with the translation -2dn, so n must have unit length. For the plane y = 1,
// given as (0, 1, 0, -1), the second row becomes (0, -1, 0, 2), and a point at y = 3 goes to -3 +
// 2 = -1.
Matrix4x4 ReflectionMatrix(Vector4 p) {
    Matrix4x4 m = Matrix4x4::Identity();
    const float n[3] = {p.x, p.y, p.z};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m(r, c) = (r == c ? 1.0f : 0.0f) - 2.0f * n[r] * n[c];
        m(r, 3) = -2.0f * p.w * n[r];
    }
    return m;
}

void PlumeUtilsMirrorReflection::Awake() {
    RegisterMessageHandler("OnWillRenderObject", [this](const std::any&) { OnWillRenderObject(); });
}

void PlumeUtilsMirrorReflection::Start() {
    _renderer = GetComponent<engine::MeshRenderer>();
}

void PlumeUtilsMirrorReflection::OnDisable() {
    if (m_ReflectionTexture)
        engine::DestroyImmediate(m_ReflectionTexture.Get());
    m_ReflectionTexture = nullptr;
    // Zero makes the remembered size agree with the missing texture.
    m_OldReflectionTextureSize = 0;
    // Each camera has a game object of its own, so that object is destroyed, not just the
    // component; entries whose camera is already gone are skipped.
    for (auto& [id, camera] : m_ReflectionCameras)
        if (camera)
            engine::DestroyImmediate(&camera->gameObject());
    m_ReflectionCameras.clear();
}

bool PlumeUtilsMirrorReflection::EnsureTexture() {
    if (m_ReflectionTexture && m_OldReflectionTextureSize == m_TextureSize)
        return true;
    // The old texture goes before the new size is tested, so after a change to an unusable size
    // there is no stale image to draw into.
    if (m_ReflectionTexture)
        engine::DestroyImmediate(m_ReflectionTexture.Get());
    m_ReflectionTexture = nullptr;
    m_OldReflectionTextureSize = 0;
    if (!engine::ImageSizeAllowed(m_TextureSize, m_TextureSize)) {
        if (m_ReportedBadSize != m_TextureSize)
            engine::Log::Error("PlumeUtilsMirrorReflection: reflection texture size " +
                               std::to_string(m_TextureSize) + " is not usable; the mirror shows nothing");
        m_ReportedBadSize = m_TextureSize;
        return false;
    }
    // A usable size clears the memory, so the same bad size is reported again if it comes back
    // later.
    m_ReportedBadSize.reset();
    auto* texture = engine::World::Current().Create<engine::RenderTexture>(
        m_TextureSize, m_TextureSize, 16, engine::RenderTextureFormat::RGB565);
    texture->SetName("__MirrorReflection" + std::to_string(GetInstanceID()));
    texture->isPowerOfTwo = true;
    m_ReflectionTexture = texture;
    m_OldReflectionTextureSize = m_TextureSize;
    return true;
}

engine::Camera* PlumeUtilsMirrorReflection::ReflectionCameraFor(engine::Camera& source) {
    // An entry whose camera has been destroyed counts as missing and is overwritten below.
    auto it = m_ReflectionCameras.find(source.GetInstanceID());
    if (it != m_ReflectionCameras.end() && it->second)
        return it->second.Get();
    // Hidden and never saved: it lives in the scene that holds such objects.
    std::string name = "Mirror Refl Camera id" + std::to_string(GetInstanceID()) + " for " +
                       std::to_string(source.GetInstanceID());
    auto& world = engine::World::Current();
    engine::GameObject* go =
        engine::GameObject::Create(name, engine::Transform::StaticType(), world.Scenes().HiddenScene());
    auto* camera = go->AddComponent<engine::Camera>();
    // The camera is drawn by the explicit Render call in RenderReflection, so it stays disabled.
    camera->SetEnabled(false);
    go->AddComponent<engine::Skybox>();
    go->transform().SetPositionAndRotation(transform().Position(), transform().Rotation());
    m_ReflectionCameras[source.GetInstanceID()] = camera;
    return camera;
}

void PlumeUtilsMirrorReflection::OnWillRenderObject() {
    engine::MeshRenderer* renderer = _renderer.Get();
    // The reflection follows copyCamera, whichever camera is about to draw the mesh; the map gains
    // another entry when copyCamera is changed.
    engine::Camera* source = copyCamera.Get();
    // If the reflection render sends this message to a mirror, the nested call ends here. The flag
    // is static, so this holds between different mirrors too.
    if (!IsActiveAndEnabled() || !renderer || !renderer->Enabled() || !renderer->SharedMaterial() ||
        !source || s_InsideRendering)
        return;
    if (!EnsureTexture())
        return;
    // Set after the last early return: a flag left true would stop the mirrors of the whole
    // process.
    s_InsideRendering = true;
    engine::Camera* reflection = ReflectionCameraFor(*source);
    // The engine draws without per-pixel lights, so there is no light count to lower while the
    // reflection renders (m_DisablePixelLights is kept for scenes that set it).
    RenderReflection(*source, *reflection);
    HandToMaterials(*source);
    s_InsideRendering = false;
}

void PlumeUtilsMirrorReflection::RenderReflection(engine::Camera& source, engine::Camera& reflection) {
    reflection.clearFlags = source.clearFlags;
    reflection.backgroundColor = source.backgroundColor;
    if (auto* sky = reflection.GetComponent<engine::Skybox>()) {
        auto* sourceSky = source.GetComponent<engine::Skybox>();
        // The reflection camera is reused, so a sky that the source has lost must be cleared here,
        // just as a new one is copied.
        bool hasSky = sourceSky && sourceSky->material;
        sky->SetEnabled(source.clearFlags == engine::CameraClearFlags::Skybox && hasSky);
        sky->material = hasSky ? sourceSky->material : nullptr;
    }
    reflection.farClipPlane = source.farClipPlane;
    reflection.nearClipPlane = source.nearClipPlane;
    reflection.orthographic = source.orthographic;
    reflection.fieldOfView = source.fieldOfView;
    reflection.SetAspect(source.Aspect());
    reflection.orthographicSize = source.orthographicSize;

    Vector3 p = transform().Position();
    Vector3 n = transform().Up();
    // The plane is shifted along its normal by m_ClipPlaneOffset. A floor mirror at y = 2 with
    // offset 0.07 gives d = -2.07, which is the plane y = 2.07.
    Vector4 plane(n.x, n.y, n.z, -Vector3::Dot(n, p) - m_ClipPlaneOffset);
    Matrix4x4 reflect = ReflectionMatrix(plane);
    // Applied right to left: world points are reflected first and then seen through the source's
    // view.
    reflection.SetWorldToCameraMatrix(source.WorldToCameraMatrix() * reflect);

    const Matrix4x4& view = reflection.WorldToCameraMatrix();
    // This point lies on the shifted plane, so the reflection inside view leaves it in place,
    // while the normal below is turned round by it. The clip plane therefore has to be computed
    // with the reflected view, after it is set.
    Vector3 clipPoint = view.MultiplyPoint3x4(p + n * m_ClipPlaneOffset);
    Vector3 clipNormal = view.MultiplyVector(n).Normalized();
    Vector4 clipPlane(clipNormal.x, clipNormal.y, clipNormal.z, -Vector3::Dot(clipNormal, clipPoint));
    reflection.SetProjectionMatrix(source.CalculateObliqueMatrix(clipPlane));

    // The default mask -1 has all bits set; taking out bit 4 (value 16) leaves 0xFFFFFFEF.
    reflection.cullingMask = m_ReflectLayers & ~(1 << kNeverReflectedLayer);
    reflection.targetTexture = m_ReflectionTexture;

    bool invert = engine::GL::InvertCulling();
    // A reflection reverses the winding of triangles, so without this front faces would be culled
    // and back faces drawn. The former value is put back after the render.
    engine::GL::SetInvertCulling(true);
    Vector3 sourcePosition = source.transform().Position();
    Vector3 euler = source.transform().EulerAngles();
    // For the render the transform stands at the source's mirrored position; the view itself was
    // already set as a matrix.
    reflection.transform().SetPosition(reflect.MultiplyPoint3x4(sourcePosition));
    reflection.transform().SetEulerAngles({0, euler.y, euler.z});
    reflection.Render();
    reflection.transform().SetPosition(sourcePosition);
    engine::GL::SetInvertCulling(invert);
}

void PlumeUtilsMirrorReflection::HandToMaterials(engine::Camera& source) {
    Vector3 scale = transform().LossyScale();
    // An axis scaled to zero gets 0, which keeps infinities out of the matrix.
    auto inverse = [](float s) { return s != 0 ? 1.0f / s : 0.0f; };
    Matrix4x4 unscale = Matrix4x4::Scale({inverse(scale.x), inverse(scale.y), inverse(scale.z)});
    // Takes the projected range -1..1 to the texture range 0..1: -1 gives 0, 0 gives 0.5 and 1
    // gives 1.
    Matrix4x4 toTexture = Matrix4x4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
    // Read right to left: mirror space with the scale already applied, world, source view,
    // projection, texture. The source's unreflected matrices serve here because points on the
    // reflecting plane land at the same place in both images.
    Matrix4x4 projection = toTexture * source.ProjectionMatrix() * source.WorldToCameraMatrix() *
                           (transform().LocalToWorldMatrix() * unscale);
    for (const auto& handle : _renderer->sharedMaterials) {
        engine::Material* material = handle.Get();
        if (!material)
            continue;
        if (material->HasProperty("_ReflectionTex"))
            material->SetTexture("_ReflectionTex", m_ReflectionTexture.Get());
        material->SetMatrix("_ProjMatrix", projection);
    }
}

} // namespace shell
