// Canvas layout, batching and drawing.
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

SHELL_DEFINE_TYPE(Canvas) {
    type.Field("renderMode", &Canvas::renderMode);
    type.Field("worldCamera", &Canvas::worldCamera);
    type.Field("planeDistance", &Canvas::planeDistance);
    type.Field("overrideSorting", &Canvas::overrideSorting);
    type.Field("pixelPerfect", &Canvas::pixelPerfect);
    type.Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
}

namespace {

bool Near(Vector3 a, Vector3 b) {
    // Compares the squared distance, so positions or scales less than 0.00001 apart count as
    // equal.
    return (a - b).SqrMagnitude() < 1e-10f;
}

} // namespace

Canvas::Canvas() {
    // The single shared material gives the canvas one slot, index 0, the only one DrawSlot
    // accepts.
    sharedMaterials.emplace_back(RenderSystem::Current().DefaultMaterial(BuiltinShader::UIDefault));
}

void Canvas::OnEnable() {
    // Comes first because UpdateRootLayout needs a RectTransform to write the size and position
    // to.
    EnsureRectTransform(gameObject());
    Renderer::OnEnable();
    CanvasSystem::Current().Add(this);
    UpdateRootLayout();
}

void Canvas::OnDisable() {
    Renderer::OnDisable();
    if (auto* system = World::Current().FindService<CanvasSystem>())
        system->Remove(this);
}

RectTransform* Canvas::OwnRect() const {
    return dynamic_cast<RectTransform*>(&transform());
}

// Returns the nearest enabled canvas on a strict ancestor. Disabled canvases are skipped, so a
// canvas below a disabled one can itself become a root.
const Canvas* Canvas::ParentCanvas() const {
    for (const Transform* t = transform().Parent(); t; t = t->Parent())
        for (Canvas* c : t->gameObject().GetComponents<Canvas>())
            if (c->Enabled())
                return c;
    return nullptr;
}

bool Canvas::IsRootCanvas() const {
    return ParentCanvas() == nullptr;
}

Canvas* Canvas::RootCanvas() {
    Canvas* c = this;
    while (const Canvas* parent = c->ParentCanvas())
        c = const_cast<Canvas*>(parent);
    return c;
}

// A batch root draws its own subtree. Other nested canvases are drawn by the walk of the batch
// root above them.
bool Canvas::IsBatchRoot() const {
    return overrideSorting || IsRootCanvas();
}

Canvas* Canvas::BatchCanvas() {
    for (Canvas* c = this; c; c = const_cast<Canvas*>(c->ParentCanvas()))
        if (c->IsBatchRoot())
            return c;
    return this;
}

// The mode always comes from the root canvas, so renderMode on a nested canvas has no effect.
// Camera mode without a camera falls back to overlay.
RenderMode Canvas::EffectiveRenderMode() const {
    const Canvas* root = this;
    while (const Canvas* parent = root->ParentCanvas())
        root = parent;
    if (root->renderMode == RenderMode::ScreenSpaceCamera && !root->worldCamera.Get())
        return RenderMode::ScreenSpaceOverlay;
    return root->renderMode;
}

Camera* Canvas::EventCamera() const {
    const Canvas* root = this;
    while (const Canvas* parent = root->ParentCanvas())
        root = parent;
    switch (EffectiveRenderMode()) {
    case RenderMode::ScreenSpaceOverlay:
        return nullptr;
    case RenderMode::ScreenSpaceCamera:
        return root->worldCamera.Get();
    case RenderMode::WorldSpace:
        // A world-space canvas without its own camera takes events through the main camera.
        return root->worldCamera.Get() ? root->worldCamera.Get() : Camera::Main();
    }
    return nullptr;
}

int Canvas::RenderOrder() const {
    return CanvasSystem::Current().OverlayIndexOf(this);
}

float Canvas::ScaleFactor() const {
    const Canvas* root = this;
    while (const Canvas* parent = root->ParentCanvas())
        root = parent;
    // Only the root's layout computes the applied scale, so nested canvases read it from there.
    return root->m_appliedScale;
}

void Canvas::SetScaleFactor(float factor) {
    m_scaleFactor = factor > 0 ? factor : 1.0f;
    UpdateRootLayout();
}

// Fits a root canvas to the screen or to its camera's pixel rectangle; nested and inactive
// canvases are left alone. An active CanvasScaler takes precedence over m_scaleFactor.
void Canvas::UpdateRootLayout() {
    if (!IsActiveAndEnabled() || !IsRootCanvas())
        return;
    CanvasScaler* scaler = GetComponent<CanvasScaler>();
    if (scaler && !scaler->IsActiveAndEnabled())
        scaler = nullptr;
    RenderMode mode = EffectiveRenderMode();
    if (mode == RenderMode::WorldSpace) {
        // In world space only the scale is recorded; the rectangle stays where the scene placed
        // it.
        m_appliedScale = scaler ? scaler->dynamicPixelsPerUnit : m_scaleFactor;
        return;
    }
    Camera* camera = mode == RenderMode::ScreenSpaceCamera ? worldCamera.Get() : nullptr;
    Vector2 screen(float(Device::ScreenWidth()), float(Device::ScreenHeight()));
    if (camera)
        screen = camera->GetPixelRect().Size();
    float scale = scaler ? scaler->ScaleFactorFor(screen) : m_scaleFactor;
    // Written as a negation so that NaN is caught along with zero and negatives, since the screen
    // size is divided by this value below.
    if (!(scale > 0))
        scale = 1.0f;
    m_appliedScale = scale;

    RectTransform* rt = OwnRect();
    if (!rt)
        return;
    // Each property is compared before it is set, so an unchanged layout writes nothing to the
    // transform.
    if (!(rt->AnchorMin() == Vector2::Zero()))
        rt->SetAnchorMin(Vector2::Zero());
    if (!(rt->AnchorMax() == Vector2::Zero()))
        rt->SetAnchorMax(Vector2::Zero());
    if (!(rt->Pivot() == Vector2(0.5f, 0.5f)))
        rt->SetPivot({0.5f, 0.5f});
    // The size is in canvas units: a 1920x1080 screen at scale 2 gives 960x540, and the scale of 2
    // brings it back to pixels.
    Vector2 size = screen / scale;
    if (!(rt->SizeDelta() == size))
        rt->SetSizeDelta(size);

    // Without a camera, world units are pixels, and the centred pivot sits in the middle of the
    // screen.
    Vector3 position(screen.x * 0.5f, screen.y * 0.5f, 0.0f);
    Quaternion rotation = Quaternion::Identity();
    float worldScale = scale;
    if (camera) {
        Transform& ct = camera->transform();
        position = ct.Position() + ct.Forward() * planeDistance;
        rotation = ct.Rotation();
        // The height the camera sees at planeDistance. With a 60 degree field of view and a
        // distance of 100 it is about 115.5, so a canvas 1080 units high gets a scale of about
        // 0.107 and just fills the view.
        float visibleHeight =
            camera->orthographic
                ? 2.0f * camera->orthographicSize
                : 2.0f * planeDistance * std::tan(camera->fieldOfView * 0.5f * Mathf::Deg2Rad);
        worldScale = size.y > 0 ? visibleHeight / size.y : 1.0f;
    }
    if (!(rt->Rotation() == rotation))
        rt->SetRotation(rotation);
    if (!Near(rt->Position(), position))
        rt->SetPosition(position);
    if (!Near(rt->LocalScale(), Vector3(worldScale, worldScale, worldScale)))
        rt->SetLocalScale({worldScale, worldScale, worldScale});
}

// Visits the batch depth first, each parent before its children and siblings in order, passing the
// accumulated group alpha. The start value comes from the parent because the walk applies the
// groups on the canvas's own object itself.
void Canvas::ForEachInBatch(const std::function<void(GameObject&, float)>& visit) {
    const Transform* parent = transform().Parent();
    float startAlpha = parent ? CanvasGroup::AlphaAt(parent->gameObject()) : 1.0f;
    auto walk = [&](auto& self, Transform& t, float alpha, bool isStart) -> void {
        GameObject& go = t.gameObject();
        // Returning here skips the whole subtree, not just this object.
        if (!go.ActiveInHierarchy())
            return;
        // The starting canvas is exempt, since one with overrideSorting would otherwise end its
        // own walk.
        if (!isStart)
            for (Canvas* c : go.GetComponents<Canvas>()) {
                if (!c->Enabled() || c->overrideSorting)
                    return; // hidden, or drawn on its own
            }
        // alpha is a by-value parameter, so a group affects only its object and the children
        // below. Groups of 0.5 inside 0.5 give 0.25; with ignoreParentGroups the inner one gives
        // 0.5.
        for (CanvasGroup* g : go.GetComponents<CanvasGroup>())
            if (g->Enabled())
                alpha = g->ignoreParentGroups ? Mathf::Clamp01(g->alpha) : alpha * Mathf::Clamp01(g->alpha);
        visit(go, alpha);
        for (int i = 0; i < t.ChildCount(); ++i)
            self(self, *t.GetChild(i), alpha, false);
    };
    walk(walk, transform(), startAlpha, true);
}

void Canvas::DrawBatch(GraphicsDevice& device) {
    ForEachInBatch([&](GameObject& go, float alpha) {
        // Geometry is brought up to date before the renderers on the same object draw it.
        for (Graphic* g : go.GetComponents<Graphic>())
            if (g->IsActiveAndEnabled())
                g->UpdateGeometry();
        for (CanvasRenderer* r : go.GetComponents<CanvasRenderer>())
            r->Draw(device, alpha);
    });
}

// Encloses the rectangle corners of every object in the batch. When it returns false, out has not
// been written.
bool Canvas::GetWorldBounds(Bounds& out) const {
    if (!IsBatchRoot() || EffectiveRenderMode() == RenderMode::ScreenSpaceOverlay)
        return false;
    bool any = false;
    const_cast<Canvas*>(this)->ForEachInBatch([&](GameObject& go, float) {
        auto* rt = dynamic_cast<RectTransform*>(&go.transform());
        if (!rt)
            return;
        Vector3 corners[4];
        rt->GetWorldCorners(corners);
        for (const Vector3& c : corners) {
            // The first corner starts the box, so whatever out held before, or the world origin,
            // does not stretch it.
            if (!any)
                out = Bounds(c, Vector3::Zero());
            else
                out.Encapsulate(c);
            any = true;
        }
    });
    return any;
}

void Canvas::DrawSlot(GraphicsDevice& device, int index, const Material&) {
    if (index != 0 || !IsBatchRoot())
        return;
    RenderMode mode = EffectiveRenderMode();
    // Overlay canvases are not drawn through this per-camera path, and they report no world bounds
    // either.
    if (mode == RenderMode::ScreenSpaceOverlay)
        return;
    if (mode == RenderMode::ScreenSpaceCamera && Camera::Current() != EventCamera())
        return; // only its own camera draws a camera-space canvas
    DrawBatch(device);
}

} // namespace engine
