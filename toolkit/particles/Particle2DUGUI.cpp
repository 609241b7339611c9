// The canvas component of the 2D particle emitter.
#include "toolkit/particles/Particle2DUGUI.h"

#include "engine/bundle/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/VertexHelper.h"
#include "toolkit/particles/Particle2DSystem.h"

namespace shell {

// Drives a particle emitter from a UI graphic. Start goes through ParticleStart to Init, which
// creates the emitter on the first call and gives it the material and config. Each LateUpdate
// advances it through UpdateParticles and marks the vertices dirty, and OnPopulateMesh then copies
// the emitter's arrays into the canvas geometry. Colour and material come from the graphic rather
// than from fields of this class.
SHELL_DEFINE_TYPE(Particle2DUGUI) {
    using C = Particle2DUGUI;
    type.Field("speedScale", &C::speedScale)
        .Field("playOnAwake", &C::playOnAwake)
        .Field("delayPlay", &C::delayPlay);
    type.Field("prewarm", &C::prewarm).Field("autoRemove", &C::autoRemove);
    type.Field("simulationSpace", &C::simulationSpace).Field("rectTransAutosize", &C::rectTransAutosize);
    type.Field("effectConfig", &C::effectConfig).Field("configValues", &C::configValues);
}

Particle2D* Particle2DUGUI::Emitter() const {
    return m_Particle2D.Get();
}

engine::Texture* Particle2DUGUI::mainTexture() const {
    engine::Material* material = GetMaterial();
    return ParticleMainTexture(configValues.Get(), material ? material->MainTexture() : nullptr);
}

void Particle2DUGUI::Start() {
    // Particles are decoration and must not catch pointer input meant for the elements beneath
    // them.
    SetRaycastTarget(false);
    ParticleStart(*this, GetMaterial(), m_playAt);
}

void Particle2DUGUI::Init() {
    engine::Material* material = GetMaterial();
    engine::Texture* texture = mainTexture();
    if (!material || !texture)
        return;
    // A later Init, such as the one in ResetParticle, reuses the emitter instead of making a
    // second one.
    if (!m_Particle2D)
        m_Particle2D = engine::World::Current().Create<Particle2D>();
    Particle2D& emitter = *m_Particle2D;
    emitter.simulationSpace = simulationSpace;
    emitter.material = material;
    emitter.Init(&transform(), playOnAwake && delayPlay <= 0);
    emitter.SetParticle2DConfigVO(configValues.Get(), prewarm);
    if (engine::CanvasRenderer* r = canvasRenderer())
        r->SetMaterial(m_material.Get(), texture);
    SetVerticesDirty();
}

void Particle2DUGUI::Play() {
    if (m_Particle2D)
        m_Particle2D->Play();
}

void Particle2DUGUI::Stop(bool clear) {
    if (!m_Particle2D)
        return;
    m_Particle2D->Stop(clear);
    // The canvas renderer holds the geometry it was last given, so clearing the emitter alone
    // would leave the old quads on screen. A stop without clear leaves them to it.
    if (clear)
        if (engine::CanvasRenderer* r = canvasRenderer())
            r->Clear();
}

void Particle2DUGUI::ResetParticle() {
    Stop(true);
    Init();
}

void Particle2DUGUI::UpdateParticles() {
    Particle2D* emitter = m_Particle2D.Get();
    engine::Material* material = GetMaterial();
    engine::Texture* texture = mainTexture();
    if (!emitter || !material || !texture || !emitter->mesh())
        return;
    emitter->simulationSpace = simulationSpace;
    emitter->material = material;
    emitter->color = GetColor();
    if (Particle2DConfig* config = emitter->config())
        config->texture = texture;
    emitter->AdvanceTime(engine::Time::DeltaTime() * speedScale);
    // Comes after the advance, so the rebuilt geometry has this frame's positions.
    SetVerticesDirty();
}

void Particle2DUGUI::LateUpdate() {
    ParticleLateUpdate(*this, m_playAt);
}

void Particle2DUGUI::OnPopulateMesh(engine::VertexHelper& vh) {
    vh.Clear();
    const Particle2D* emitter = m_Particle2D.Get();
    // The helper is already cleared at this point, so returning here yields an empty graphic
    // instead of stale quads.
    if (!emitter || !emitter->isPlaying() || emitter->isOver())
        return;
    const auto& vertices = emitter->vertices();
    const auto& uvs = emitter->uvs();
    const auto& colors = emitter->colors();
    // Each particle owns four consecutive vertices, and only the first numParticles() quads are
    // live. The emitter's arrays may be longer than count but must not be shorter. Three particles
    // give 12 vertices and 18 indices.
    size_t count = size_t(emitter->numParticles()) * 4;
    vh.positions.assign(vertices.begin(), vertices.begin() + std::ptrdiff_t(count));
    vh.uvs.assign(uvs.begin(), uvs.begin() + std::ptrdiff_t(count));
    vh.colors.reserve(count);
    for (size_t i = 0; i < count; ++i)
        vh.colors.emplace_back(colors[i]);
    vh.indices.reserve(count / 4 * 6);
    // Two triangles per quad share the diagonal from i to i + 2; the second particle (i = 4) gets
    // 6, 5, 4 and 4, 7, 6.
    for (int i = 0; i < int(count); i += 4)
        vh.indices.insert(vh.indices.end(), {i + 2, i + 1, i, i, i + 3, i + 2});
}

void Particle2DUGUI::OnDestroy() {
    if (m_Particle2D) {
        m_Particle2D->Destroy();
        engine::World::Current().Destroy(m_Particle2D.Get());
    }
    m_Particle2D = nullptr;
    m_material = nullptr;
    configValues = nullptr;
    effectConfig = nullptr;
    // The base class cleans up last, after the emitter is gone and the handles are empty.
    Graphic::OnDestroy();
}

} // namespace shell
