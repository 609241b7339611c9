// The scene component of the 2D particle emitter.
#include "toolkit/particles/Particle2DSystem.h"

#include "engine/bundle/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace shell {

// Drives a particle emitter from a scene object's callbacks. Awake finds or adds the mesh filter
// and renderer, Start goes through ParticleStart to Init, and Init creates the emitter and
// connects its mesh, material and texture to those two components. From then on LateUpdate runs
// ParticleLateUpdate, which starts a delayed play and calls UpdateParticles while the emitter
// plays. The fields stay the source of truth: setters pass values to the renderer if there is one,
// and Init applies them again.
SHELL_DEFINE_TYPE(Particle2DSystem) {
    using C = Particle2DSystem;
    type.Field("m_Material", &C::m_Material).Field("color", &C::color);
    type.Field("m_SortingLayerName", &C::m_SortingLayerName).Field("m_SortingOrder", &C::m_SortingOrder);
    type.Field("speedScale", &C::speedScale)
        .Field("playOnAwake", &C::playOnAwake)
        .Field("delayPlay", &C::delayPlay);
    type.Field("prewarm", &C::prewarm).Field("autoRemove", &C::autoRemove);
    type.Field("simulationSpace", &C::simulationSpace).Field("effectConfig", &C::effectConfig);
    type.Field("configValues", &C::configValues);
}

// A sprite without a texture falls through to the config's texture, and a null config goes
// straight to the fallback. The result may be null; Init and UpdateParticles then return early.
engine::Texture* ParticleMainTexture(const Particle2DConfig* config, engine::Texture* fallback) {
    if (config && config->sprite && config->sprite->GetTexture())
        return config->sprite->GetTexture();
    if (config && config->texture)
        return config->texture.Get();
    return fallback;
}

void AutoRemoveWhenOver(engine::Component& owner, bool autoRemove, const Particle2D* emitter) {
    const Particle2DConfig* config = emitter ? emitter->config() : nullptr;
    // A null emitter leaves config null, so the test stops before isOver is called on it.
    if (autoRemove && config && !config->isLooop && emitter->isOver())
        engine::Destroy(&owner.gameObject());
}

// Components already on the object are reused, so only a missing one is added.
void Particle2DSystem::Awake() {
    m_filter = GetComponent<engine::MeshFilter>();
    if (!m_filter)
        m_filter = gameObject().AddComponent<engine::MeshFilter>();
    m_renderer = GetComponent<engine::MeshRenderer>();
    if (!m_renderer)
        m_renderer = gameObject().AddComponent<engine::MeshRenderer>();
}

void Particle2DSystem::OnEnable() {
    if (m_renderer)
        m_renderer->SetEnabled(true);
}

void Particle2DSystem::OnDisable() {
    if (m_renderer)
        m_renderer->SetEnabled(false);
}

engine::Material* Particle2DSystem::material() const {
    return m_Material.Get();
}

Particle2D* Particle2DSystem::Emitter() const {
    return m_Particle2D.Get();
}

// Before Awake there is no renderer and only the field is stored; Init hands it over later.
void Particle2DSystem::SetMaterial(engine::Material* value) {
    m_Material = value;
    if (m_renderer)
        m_renderer->SetSharedMaterial(value);
}

void Particle2DSystem::SetSortingLayerName(std::string value) {
    m_SortingLayerName = std::move(value);
    if (m_renderer)
        m_renderer->sortingLayerName = m_SortingLayerName;
}

void Particle2DSystem::SetSortingOrder(int value) {
    m_SortingOrder = value;
    if (m_renderer)
        m_renderer->sortingOrder = value;
}

engine::Texture* Particle2DSystem::mainTexture() const {
    return ParticleMainTexture(configValues.Get(), m_Material ? m_Material->MainTexture() : nullptr);
}

void Particle2DSystem::Start() {
    ParticleStart(*this, m_Material.Get(), m_playAt);
}

void Particle2DSystem::Init() {
    if (!m_renderer || !m_filter)
        return;
    m_renderer->sortingLayerName = m_SortingLayerName;
    m_renderer->sortingOrder = m_SortingOrder;
    // Adopting the renderer's material has to come before mainTexture(), which falls back on that
    // material's main texture.
    if (!m_Material && m_renderer->SharedMaterial())
        m_Material = m_renderer->SharedMaterial();
    engine::Texture* texture = mainTexture();
    // When this stops a first call, no emitter exists, and Play, Stop and LateUpdate do nothing
    // until Init is called again.
    if (!m_Material || !texture)
        return;
    if (!m_Particle2D)
        m_Particle2D = engine::World::Current().Create<Particle2D>();
    Particle2D& emitter = *m_Particle2D;
    emitter.simulationSpace = simulationSpace;
    emitter.material = m_Material.Get();
    // The flag is true only without a positive delay. With delayPlay 2 at time 10 it is false,
    // ParticleStart sets playAt to 12, and the first LateUpdate at or after 12 calls Play.
    emitter.Init(&transform(), playOnAwake && delayPlay <= 0);
    emitter.SetParticle2DConfigVO(configValues.Get(), prewarm);
    m_renderer->SetSharedMaterial(m_Material.Get());
    m_filter->sharedMesh = emitter.mesh();
    // The texture goes into the renderer's property block, so the shared material keeps its own.
    // Reading the block first preserves the other properties set in it.
    engine::MaterialPropertyBlock block;
    m_renderer->GetPropertyBlock(block);
    block.SetTexture("_MainTex", texture);
    m_renderer->SetPropertyBlock(block);
}

void Particle2DSystem::Play() {
    if (m_Particle2D)
        m_Particle2D->Play();
}

void Particle2DSystem::Stop(bool clear) {
    if (m_Particle2D)
        m_Particle2D->Stop(clear);
}

void Particle2DSystem::ResetParticle() {
    Stop(true);
    Init();
}

void Particle2DSystem::UpdateParticles() {
    Particle2D* emitter = m_Particle2D.Get();
    engine::Texture* texture = mainTexture();
    if (!emitter || !m_Material || !texture || !emitter->mesh())
        return;
    // Written on every update and before the advance, so it reflects the state the previous frame
    // left, and a value set elsewhere does not last while the emitter plays.
    if (m_renderer)
        m_renderer->SetEnabled(!emitter->isOver());
    // Copying the public fields each frame lets scripts change them during play without another
    // Init.
    emitter->simulationSpace = simulationSpace;
    emitter->material = m_Material.Get();
    emitter->color = color;
    if (Particle2DConfig* config = emitter->config())
        config->texture = texture;
    // A frame of 0.02 s with speedScale 2 advances the emitter by 0.04 s.
    emitter->AdvanceTime(engine::Time::DeltaTime() * speedScale);
}

void Particle2DSystem::LateUpdate() {
    ParticleLateUpdate(*this, m_playAt);
}

void Particle2DSystem::OnDestroy() {
    // The emitter's own Destroy needs the object alive, so it runs before the world destroys it.
    // Material and configs may be shared and are only let go.
    if (m_Particle2D) {
        m_Particle2D->Destroy();
        engine::World::Current().Destroy(m_Particle2D.Get());
    }
    m_Particle2D = nullptr;
    m_Material = nullptr;
    effectConfig = nullptr;
    configValues = nullptr;
}

} // namespace shell
