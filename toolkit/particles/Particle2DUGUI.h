// Puts a 2D particle emitter on a canvas: a UI graphic whose geometry is the emitter's live quads,
// built in the canvas's mesh population each time it draws, with the graphic's colour and material.
// Plays on start or after a delay, advances after every frame's updates and removes its object
// when a finite effect is over, as Particle2DSystem does. Owns its emitter. Depends on the engine's
// UI module and Particle2D. Main thread.
#pragma once

#include "engine/ui/Graphic.h"
#include "toolkit/particles/Particle2D.h"

namespace engine {
class TextAsset;
}

namespace shell {

class Particle2DUGUI final : public engine::Graphic {
    SHELL_OBJECT(Particle2DUGUI, engine::Graphic)
public:
    float speedScale = 1;
    bool playOnAwake = true;
    float delayPlay = 0;
    bool prewarm = false;
    bool autoRemove = false;
    int32_t simulationSpace = Particle2D::World;
    bool rectTransAutosize = true;
    engine::Handle<engine::TextAsset> effectConfig;
    engine::Handle<Particle2DConfig> configValues;
    engine::Handle<Particle2D> m_Particle2D;

    Particle2D* Emitter() const;
    // The config sprite's texture, else the config texture, else the graphic material's.
    engine::Texture* mainTexture() const;
    engine::Texture* MainTexture() const override { return mainTexture(); }

    void Init();
    void Play();
    void Stop(bool clear);
    void ResetParticle();
    void UpdateParticles();

    unsigned UpdateMask() const override { return NeedsLateUpdate; }

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    // The emitter's live quads (nothing before it has played or once it is over).
    void OnPopulateMesh(engine::VertexHelper& vh) override;
    // Particles move every frame.
    bool GeometryStale() const override { return true; }

private:
    double m_playAt = -1;
};

} // namespace shell
