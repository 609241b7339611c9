// Puts a 2D particle emitter into a scene: draws its mesh with the mesh renderer beside it (among
// the 2D sprites, by sorting layer and order), plays it on start or after a delay, advances it after
// every frame's updates and removes its object when a finite effect is over. Owns its emitter.
// Depends on the engine's render module and Particle2D. Main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "toolkit/particles/Particle2D.h"

#include <string>

namespace engine {
class Material;
class MeshFilter;
class MeshRenderer;
class TextAsset;
class Texture;
} // namespace engine

namespace shell {

class Particle2DSystem final : public engine::Behaviour {
    SHELL_OBJECT(Particle2DSystem, engine::Behaviour)
public:
    engine::Handle<engine::Material> m_Material;
    engine::Color color = engine::Color::White();
    std::string m_SortingLayerName = "Default";
    int m_SortingOrder = 0;
    float speedScale = 1;
    bool playOnAwake = true;
    float delayPlay = 0;
    bool prewarm = false;
    bool autoRemove = false;
    int32_t simulationSpace = Particle2D::World;
    engine::Handle<engine::TextAsset> effectConfig;
    engine::Handle<Particle2DConfig> configValues;
    engine::Handle<Particle2D> m_Particle2D;

    engine::Material* material() const;
    void SetMaterial(engine::Material* value);
    const std::string& sortingLayerName() const { return m_SortingLayerName; }
    void SetSortingLayerName(std::string value);
    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int value);
    Particle2D* Emitter() const;
    // The config sprite's texture, else the config texture, else the material's main texture.
    engine::Texture* mainTexture() const;

    void Init();
    void Play();
    void Stop(bool clear);
    void ResetParticle();
    void UpdateParticles();

    unsigned UpdateMask() const override { return NeedsLateUpdate; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // Handles: a script may destroy either component; the emitter is then neither set up nor shown.
    engine::Handle<engine::MeshFilter> m_filter;
    engine::Handle<engine::MeshRenderer> m_renderer;
    double m_playAt = -1; // scaled time of a delayed Play, or -1
};

// The texture the particles show: the config sprite's, else the config's, else the fallback's.
engine::Texture* ParticleMainTexture(const Particle2DConfig* config, engine::Texture* fallback);
// Destroys the component's object once a finite, auto-removed effect is over.
void AutoRemoveWhenOver(engine::Component& owner, bool autoRemove, const Particle2D* emitter);
// The start both components share: an empty config texture is taken from the material's main
// texture, the emitter is set up, and a delayed play is scheduled (playAt, scaled time).
template <class C> void ParticleStart(C& component, engine::Material* material, double& playAt) {
    Particle2DConfig* config = component.configValues.Get();
    if (config && !config->texture && material && material->MainTexture())
        config->texture = material->MainTexture();
    component.Init();
    if (component.playOnAwake && component.delayPlay > 0)
        playAt = engine::Time::TimeSinceStart() + component.delayPlay;
}
// The after-update step both share: a due delayed play, then, once the emitter has played, its
// frame (UpdateParticles) and the removal of a finished, auto-removed effect.
template <class C> void ParticleLateUpdate(C& component, double& playAt) {
    if (playAt >= 0 && engine::Time::TimeSinceStart() >= playAt) {
        playAt = -1;
        component.Play();
    }
    if (!component.Emitter() || !component.Emitter()->isPlaying())
        return;
    component.UpdateParticles();
    AutoRemoveWhenOver(component, component.autoRemove, component.Emitter());
}

} // namespace shell
