// Camera rendering. Image effects: when some component on the camera's object handles
// "OnRenderImage", the camera renders into a temporary texture and the handler blits it to the
// destination. Which objects have a handler is learnt by trying: after a change of the object's
// components the camera renders into a temporary once and sees whether the message was handled
// (copying the image itself when it was not).
#include "engine/render/SceneRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Pixel.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Skybox.h"

#include <algorithm>
#include <any>
#include <cmath>

namespace engine {

namespace {

Camera* g_current = nullptr;

// A renderer that passed culling, with the world bounds it was culled by.
struct Visible {
    HandleBase renderer;
    Bounds bounds;
};

struct Item {
    const HandleBase* renderer; // into the visible list
    HandleBase material;
    int slot;
    int queue;
    int layer;
    int order;
    float distance;
    int id;
};

// The view volume as six world-space planes (-w <= x, y, z <= w in clip space): a point p is inside
// plane k when dot(plane k, (p, 1)) >= 0.
class ViewVolume {
public:
    explicit ViewVolume(const Matrix4x4& vp) {
        for (int k = 0; k < 6; ++k) {
            const int row = k / 2;
            const float sign = k % 2 ? -1.0f : 1.0f;
            for (int col = 0; col < 4; ++col)
                m_planes[k][col] = vp(3, col) + sign * vp(row, col);
        }
    }
    // False when the box lies wholly outside one plane: its corner furthest along the plane's
    // normal is outside.
    bool Overlaps(const Bounds& b) const {
        for (const auto& p : m_planes) {
            const float centre = p[0] * b.center.x + p[1] * b.center.y + p[2] * b.center.z + p[3];
            const float reach =
                std::fabs(p[0]) * b.extents.x + std::fabs(p[1]) * b.extents.y + std::fabs(p[2]) * b.extents.z;
            if (centre + reach < 0)
                return false;
        }
        return true;
    }

private:
    float m_planes[6][4];
};

uint64_t ComponentSignature(const GameObject& go) {
    uint64_t h = 1469598103934665603ull;
    for (const auto& c : go.Components())
        h = (h ^ uint64_t(uint32_t(c->GetInstanceID()))) * 1099511628211ull;
    return h;
}

Color ClearColorOf(const Camera& camera) {
    if (camera.clearFlags == CameraClearFlags::Skybox)
        if (Skybox* sky = camera.GetComponent<Skybox>(); sky && sky->Enabled())
            if (Material* m = sky->material.Get()) {
                if (m->HasProperty("_Tint"))
                    return m->GetColor("_Tint");
                if (m->HasProperty("_Color"))
                    return m->GetColor("_Color");
            }
    return camera.backgroundColor;
}

// Copies the rectangle of one surface to the bottom-left of another of its size.
void CopyRegion(RenderSurface& from, const PixelRect& rect, RenderSurface& to) {
    PixelRect r = rect.Intersect(from.Bounds());
    std::vector<uint32_t> row(size_t(std::max(0, r.width)));
    for (int y = 0; y < r.height && y < to.Height(); ++y) {
        from.ReadRow(r.x, r.y + y, r.width, row.data());
        int n = std::min(r.width, to.Width());
        size_t at = size_t(y) * size_t(to.Width());
        for (int x = 0; x < n; ++x)
            if (to.IsRgb565())
                to.Color565()[at + size_t(x)] = PackRGB565(row[size_t(x)]);
            else
                to.Color32()[at + size_t(x)] = row[size_t(x)];
    }
    to.MarkModified();
}

// Culls by layer and view volume, marks what is visible and sends it "OnWillRenderObject". True
// when some object handled that message (and may have moved itself or others).
bool CullAndMark(const Camera& camera, RenderSystem& system, const Matrix4x4& viewProjection,
                 std::vector<Visible>& visible) {
    const ViewVolume volume(viewProjection);
    for (Renderer* r : system.Renderers()) {
        if (!r->IsActiveAndEnabled() || !(camera.cullingMask & (1 << (r->gameObject().Layer() & 31))))
            continue;
        Bounds bounds;
        if (!r->GetWorldBounds(bounds) || !volume.Overlaps(bounds))
            continue;
        visible.push_back({HandleBase(r), bounds});
    }
    bool handled = false;
    for (Visible& v : visible)
        if (auto* r = static_cast<Renderer*>(v.renderer.GetObject())) {
            system.MarkVisible(r);
            handled |= SendMessage(&r->gameObject(), "OnWillRenderObject");
        }
    return handled;
}

// One item per material slot of each live visible renderer: opaque ones by queue, front to back;
// transparent ones by sorting layer, order, queue, back to front. The culling bounds serve unless
// a callback ran since (boundsMoved).
void SortItems(const Camera& camera, const std::vector<Visible>& visible, bool boundsMoved,
               std::vector<Item>& opaque, std::vector<Item>& transparent) {
    const Vector3 cameraPosition = camera.transform().Position();
    const Vector3 forward = camera.transform().Forward();
    for (const Visible& v : visible) {
        auto* r = static_cast<Renderer*>(v.renderer.GetObject());
        if (!r || !r->IsActiveAndEnabled())
            continue;
        Bounds bounds = v.bounds;
        if (boundsMoved && !r->GetWorldBounds(bounds))
            continue;
        float distance = camera.orthographic ? Vector3::Dot(bounds.center - cameraPosition, forward)
                                             : (bounds.center - cameraPosition).SqrMagnitude();
        int layer = r->SortingLayerValue();
        for (size_t i = 0; i < r->sharedMaterials.size(); ++i) {
            Material* m = r->sharedMaterials[i].Get();
            if (!m)
                continue;
            Item item{&v.renderer, HandleBase(m),   int(i),   m->RenderQueue(),
                      layer,       r->sortingOrder, distance, r->GetInstanceID()};
            (item.queue <= RenderQueue::LastOpaque ? opaque : transparent).push_back(item);
        }
    }
    std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue)
            return a.queue < b.queue;
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.id < b.id;
    });
    std::stable_sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer)
            return a.layer < b.layer;
        if (a.order != b.order)
            return a.order < b.order;
        if (a.queue != b.queue)
            return a.queue < b.queue;
        if (a.distance != b.distance)
            return a.distance > b.distance;
        return a.id < b.id;
    });
}

void ClearByFlags(GraphicsDevice& device, const Camera& camera) {
    switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
        device.Clear(true, true, ClearColorOf(camera));
        break;
    case CameraClearFlags::Depth:
        device.Clear(true, false, Color::Clear());
        break;
    case CameraClearFlags::Nothing:
        break;
    }
}

// Items whose renderer or material an earlier draw destroyed are passed by.
void DrawItems(GraphicsDevice& device, const std::vector<Item>& items) {
    for (const Item& item : items) {
        auto* renderer = static_cast<Renderer*>(item.renderer->GetObject());
        auto* material = static_cast<Material*>(item.material.GetObject());
        if (renderer && material)
            renderer->DrawSlot(device, item.slot, *material);
    }
}

PixelRect ViewportOf(const Camera& camera) {
    Rect pixelRect = camera.GetPixelRect();
    return {int(std::lround(pixelRect.x)), int(std::lround(pixelRect.y)), int(std::lround(pixelRect.width)),
            int(std::lround(pixelRect.height))};
}

} // namespace

Camera* SceneRenderer::CurrentCamera() {
    return g_current;
}

void SceneRenderer::Render(Camera& camera) {
    RenderSystem& system = RenderSystem::Current();
    GraphicsDevice& device = system.Device();
    Camera* previousCamera = g_current;
    GraphicsDevice::State saved = device.Save();
    g_current = &camera;
    RenderPass(camera, system, device);
    g_current = previousCamera;
    device.Restore(saved);
}

void SceneRenderer::RenderPass(Camera& camera, RenderSystem& system, GraphicsDevice& device) {
    GameObject& go = camera.gameObject();
    HandleBase self(&camera);
    SendMessage(&go, "OnPreCull");
    if (!self.IsAlive())
        return;
    const Matrix4x4 view = camera.WorldToCameraMatrix();
    const Matrix4x4 projection = camera.ProjectionMatrix();
    std::vector<Visible> visible;
    const bool boundsMoved = CullAndMark(camera, system, projection * view, visible);
    if (!self.IsAlive())
        return;
    const bool preRendered = SendMessage(&go, "OnPreRender");
    if (!self.IsAlive())
        return;
    std::vector<Item> opaque, transparent;
    SortItems(camera, visible, boundsMoved || preRendered, opaque, transparent);

    // Target: the camera's own, or a temporary for an image effect.
    Handle<RenderTexture> finalHandle = camera.targetTexture.Get();
    const PixelRect viewport = ViewportOf(camera);
    const uint64_t signature = ComponentSignature(go);
    const bool probing = signature != camera.m_imageEffectProbe;
    RenderTexture* temporary = nullptr;
    if ((probing || camera.m_hasImageEffect) && viewport.width > 0 && viewport.height > 0)
        temporary = system.GetTemporary(viewport.width, viewport.height, 24, RenderTextureFormat::ARGB32);
    // A camera that keeps what lies under it draws into its temporary over a copy of that.
    const bool keepsColor =
        camera.clearFlags == CameraClearFlags::Depth || camera.clearFlags == CameraClearFlags::Nothing;
    if (temporary && keepsColor) {
        device.SetRenderTarget(finalHandle.Get());
        CopyRegion(device.ActiveSurface(), viewport, *temporary->Surface());
    }
    device.SetRenderTarget(temporary ? temporary : finalHandle.Get());
    device.SetViewport(temporary ? device.ActiveSurface().Bounds() : viewport);
    device.SetProjection(projection);
    device.SetModelView(view);
    ClearByFlags(device, camera);
    DrawItems(device, opaque);
    DrawItems(device, transparent);
    for (const Visible& v : visible)
        if (auto* r = static_cast<Renderer*>(v.renderer.GetObject()); r && r->SharedMaterial())
            SendMessage(&r->gameObject(), "OnRenderObject");
    if (self.IsAlive())
        SendMessage(&go, "OnPostRender");
    if (temporary) {
        HandOverImage(camera, self, system, *temporary, finalHandle, viewport, signature);
        system.ReleaseTemporary(temporary);
    }
}

void SceneRenderer::HandOverImage(Camera& camera, const HandleBase& self, RenderSystem& system,
                                  RenderTexture& temporary, const Handle<RenderTexture>& finalHandle,
                                  const PixelRect& viewport, uint64_t signature) {
    // The callbacks may have destroyed the camera's target meanwhile.
    RenderTexture* finalTarget = finalHandle.Get();
    if (!finalTarget && finalHandle.WasAssigned())
        return;
    RenderSystem::ImageEffectTarget& effect = system.CurrentImageEffect();
    RenderSystem::ImageEffectTarget outer = effect;
    effect.active = true;
    effect.target.Assign(finalTarget);
    effect.viewport = viewport;
    const bool handled = self.IsAlive() && SendMessage(&camera.gameObject(), "OnRenderImage",
                                                       std::any(RenderImageArgs{&temporary, finalTarget}));
    if (!handled)
        Graphics::Blit(&temporary, finalTarget);
    effect = outer;
    if (self.IsAlive()) {
        camera.m_imageEffectProbe = signature;
        camera.m_hasImageEffect = handled;
    }
}

} // namespace engine
