// The Render phase and the per-world rendering registries.
#include "engine/render/RenderSystem.h"

#include "engine/core/GameObject.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

#include <algorithm>

namespace engine {

namespace {
// Runs a world's Render phase and keeps the lists it draws from. RenderFrame draws the enabled
// cameras, whose rendering reports what it saw through MarkVisible; DeliverVisibility then turns
// those marks into messages, the overlays draw on top, and queued screenshots and the purge of old
// temporaries come last. Shaders, default materials and temporaries are owned here and handed out
// as raw pointers.
constexpr int64_t kTemporaryLifetimeFrames = 10;
}

RenderSystem::RenderSystem(World& world) : m_world(world) {
    m_phaseHandler =
        world.AddPhaseHandler(FramePhase::Render, PhaseOrder::Rendering, [this] { RenderFrame(); });
}

// The handler captures this, so it must be unregistered before the object goes away.
RenderSystem::~RenderSystem() {
    m_world.RemovePhaseHandler(m_phaseHandler);
}

RenderSystem& RenderSystem::Current() {
    return World::Current().Service<RenderSystem>();
}

Shader* RenderSystem::ShaderNamed(std::string_view name) {
    auto it = m_shaders.find(std::string(name));
    if (it != m_shaders.end())
        return it->second.get();
    auto shader = std::make_unique<Shader>(std::string(name));
    Shader* raw = shader.get();
    // The map holds a unique_ptr, so the returned pointer stays valid when the table grows.
    m_shaders.emplace(std::string(name), std::move(shader));
    return raw;
}

Material* RenderSystem::DefaultMaterial(std::string_view shaderName) {
    auto it = m_defaultMaterials.find(std::string(shaderName));
    if (it != m_defaultMaterials.end())
        return it->second.get();
    auto material = std::make_unique<Material>(ShaderNamed(shaderName));
    material->SetName(std::string(shaderName) + " (Default)");
    Material* raw = material.get();
    m_defaultMaterials.emplace(std::string(shaderName), std::move(material));
    return raw;
}

void RenderSystem::AddCamera(Camera* camera) {
    if (std::find(m_cameras.begin(), m_cameras.end(), camera) == m_cameras.end())
        m_cameras.push_back(camera);
}

void RenderSystem::RemoveCamera(Camera* camera) {
    std::erase(m_cameras, camera);
}

// Each renderer knows its slot in the list, so adding and removing cost O(1) (the order of the list
// carries no meaning: the scene renderer sorts what it draws).
void RenderSystem::AddRenderer(Renderer* renderer) {
    const size_t slot = renderer->m_registrySlot;
    // A stored slot counts only if the list entry there points back at this renderer, which makes
    // a second add harmless.
    if (slot < m_renderers.size() && m_renderers[slot] == renderer)
        return;
    renderer->m_registrySlot = m_renderers.size();
    m_renderers.push_back(renderer);
}

void RenderSystem::RemoveRenderer(Renderer* renderer) {
    const size_t slot = renderer->m_registrySlot;
    if (slot >= m_renderers.size() || m_renderers[slot] != renderer)
        return;
    // The last entry fills the gap: removing A from [A, B, C] leaves [C, B], with C's slot set to
    // 0. If the renderer is itself the last, it is written onto itself, so its slot may be reset
    // to SIZE_MAX only afterwards.
    m_renderers[slot] = m_renderers.back();
    m_renderers[slot]->m_registrySlot = slot;
    m_renderers.pop_back();
    renderer->m_registrySlot = SIZE_MAX;
    renderer->m_seenThisFrame = false;
    // DeliverVisibility walks only listed renderers, so the message has to be sent here. The list
    // and the flags are already settled when the handler runs.
    if (renderer->m_visible) {
        renderer->m_visible = false;
        SendMessage(&renderer->gameObject(), "OnBecameInvisible");
    }
}

int RenderSystem::AddOverlayRenderer(int order, std::function<void()> draw) {
    int id = ++m_nextOverlayId;
    // upper_bound finds the place after equal orders: adding 5 to orders 0, 5, 9 inserts it just
    // before the 9.
    auto at = std::upper_bound(m_overlays.begin(), m_overlays.end(), order,
                               [](int o, const Overlay& overlay) { return o < overlay.order; });
    m_overlays.insert(at, Overlay{id, order, std::move(draw)});
    return id;
}

void RenderSystem::RemoveOverlayRenderer(int id) {
    std::erase_if(m_overlays, [id](const Overlay& o) { return o.id == id; });
}

// Reuses a free pooled texture only when size, depth and format all match, and leaves its contents
// as they were; otherwise the pool grows by one.
RenderTexture* RenderSystem::GetTemporary(int width, int height, int depth, RenderTextureFormat format) {
    for (Temporary& t : m_temporaries)
        if (!t.inUse && t.texture->Width() == width && t.texture->Height() == height &&
            t.texture->Depth() == depth && t.texture->Format() == format) {
            t.inUse = true;
            return t.texture.get();
        }
    auto texture = std::make_unique<RenderTexture>(width, height, depth, format);
    texture->SetName("TempBuffer " + std::to_string(m_temporaries.size()));
    m_temporaries.push_back({std::move(texture), true, 0});
    return m_temporaries.back().texture.get();
}

void RenderSystem::ReleaseTemporary(RenderTexture* texture) {
    for (Temporary& t : m_temporaries)
        if (t.texture.get() == texture) {
            t.inUse = false;
            t.releasedFrame = m_world.TimeData().frameCount;
            return;
        }
    if (texture)
        Log::Error("RenderTexture.ReleaseTemporary: '" + texture->Name() +
                   "' is not a temporary render texture.");
}

void RenderSystem::PurgeTemporaries() {
    int64_t frame = m_world.TimeData().frameCount;
    std::erase_if(m_temporaries, [frame](const Temporary& t) {
        // A texture released in frame 100 is kept in frame 110 (10 > 10 is false) and destroyed in
        // frame 111, so its pointer must not be used after release.
        return !t.inUse && frame - t.releasedFrame > kTemporaryLifetimeFrames;
    });
}

void RenderSystem::QueueScreenshot(std::string path) {
    m_screenshots.push_back(std::move(path));
}

void RenderSystem::MarkVisible(Renderer* renderer) {
    renderer->m_seenThisFrame = true;
}

void RenderSystem::DeliverVisibility() {
    // Flags are settled for the whole list before any message goes out, because a handler may add
    // or remove renderers and upset the first loop. Handles let the second loop skip renderers
    // destroyed meanwhile.
    std::vector<std::pair<HandleBase, bool>> changes;
    for (Renderer* r : m_renderers) {
        bool seen = r->m_seenThisFrame;
        r->m_seenThisFrame = false;
        if (seen != r->m_visible) {
            r->m_visible = seen;
            changes.emplace_back(HandleBase(r), seen);
        }
    }
    for (auto& [handle, seen] : changes)
        if (auto* r = static_cast<Renderer*>(handle.GetObject()))
            SendMessage(&r->gameObject(), seen ? "OnBecameVisible" : "OnBecameInvisible");
}

void RenderSystem::WriteScreenshots() {
    if (m_screenshots.empty())
        return;
    RenderSurface& screen = Framebuffer();
    std::vector<uint8_t> png;
    std::string error;
    // Encoded once and shared by all queued paths. A failure is logged for each path, and the
    // queue is emptied all the same, so nothing is retried.
    bool encoded = EncodePng(screen.Width(), screen.Height(),
                             reinterpret_cast<const uint8_t*>(screen.Color32()), png, error);
    for (const std::string& path : m_screenshots) {
        if (!encoded) {
            Log::Error("ScreenCapture: failed to encode the screenshot for '" + path + "': " + error + ".");
            continue;
        }
        std::string writeError;
        if (!AtomicFile::Write(path, png, &writeError))
            Log::Error("ScreenCapture: failed to write the screenshot: " + writeError);
    }
    m_screenshots.clear();
}

void RenderSystem::RenderFrame() {
    // Enabled cameras by depth (equal depths in the order they were enabled).
    std::vector<HandleBase> cameras;
    {
        std::vector<Camera*> sorted;
        for (Camera* c : m_cameras)
            if (c->IsActiveAndEnabled())
                sorted.push_back(c);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](Camera* a, Camera* b) { return a->depth < b->depth; });
        for (Camera* c : sorted)
            cameras.emplace_back(c);
    }
    m_device.SetRenderTarget(nullptr);
    m_device.SetProjection(Matrix4x4::Identity());
    m_device.SetModelView(Matrix4x4::Identity());
    bool screenDrawn = false;
    // An earlier camera's callbacks may have destroyed or disabled this one, so both are tested
    // again just before its turn.
    for (HandleBase& h : cameras)
        if (auto* c = static_cast<Camera*>(h.GetObject()); c && c->IsActiveAndEnabled()) {
            screenDrawn |= !c->targetTexture.Get();
            World::Guard("Camera.Render", c, [c] { c->Render(); });
        }
    // Without this the previous frame's picture would stay under the overlays.
    if (!screenDrawn)
        Framebuffer().Clear(Framebuffer().Bounds(), true, Color::Black(), true, 1.0f);
    DeliverVisibility();

    // Iterates over a copy, since a draw may add or remove overlays: removed ones are skipped by
    // the id check, and added ones wait for the next frame.
    std::vector<Overlay> overlays = m_overlays;
    for (const Overlay& overlay : overlays) {
        if (std::none_of(m_overlays.begin(), m_overlays.end(),
                         [&](const Overlay& o) { return o.id == overlay.id; }))
            continue;
        m_device.SetRenderTarget(nullptr);
        m_device.SetProjection(Matrix4x4::Identity());
        m_device.SetModelView(Matrix4x4::Identity());
        World::Guard("overlay renderer", nullptr, overlay.draw);
    }
    m_device.SetRenderTarget(nullptr);
    // Comes after the overlays so that screenshots include them.
    WriteScreenshots();
    PurgeTemporaries();
}

} // namespace engine
