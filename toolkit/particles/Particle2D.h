// The 2D particle emitter: a pool of particles, a gravity or radial emission model with per-parameter
// variances, and one mesh of textured quads (4 vertices, 6 indices per pool slot) rewritten for the
// live slots every frame. Owned by the component that draws it (Particle2DSystem, Particle2DUGUI) or
// by a script; owns its pool and mesh. Depends on the engine's core and render modules. Main thread.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "toolkit/particles/Particle2DConfig.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace engine {
class Material;
class Mesh;
class Transform;
} // namespace engine

namespace shell {

class Particle2D : public engine::Object {
    SHELL_OBJECT(Particle2D, engine::Object)
public:
    struct ParticleVO {
        float x = 0, y = 0;
        float scale = 1;
        float rotation = 0;
        engine::Color color = engine::Color::White();
        float currentTime = 0, totalTime = 1;
        virtual ~ParticleVO() = default;
    };
    struct PDParticle : ParticleVO {
        engine::Color colorArgb, colorArgbDelta;
        float startX = 0, startY = 0;
        float velocityX = 0, velocityY = 0;
        float radialAcceleration = 0, tangentialAcceleration = 0;
        float emitRadius = 0, emitRadiusDelta = 0, emitRotation = 0, emitRotationDelta = 0;
        float rotationDelta = 0, scaleDelta = 0;
    };

    static constexpr int MAX_NUM_PARTICLES = 16383;
    // emissionTime of an emitter that emits for ever.
    static constexpr float kForever = std::numeric_limits<float>::max();
    enum SimulationSpace : int32_t { World = 0, Self = 1 };

    Particle2D();
    ~Particle2D() override;

    float emissionRate = 10;
    float emissionTime = 0;
    float emitterX = 0, emitterY = 0;
    engine::Color color = engine::Color::White();
    engine::Handle<engine::Material> material;
    int32_t simulationSpace = World;
    engine::Bounds m_bounds;
    // Raised when the last particle has died and emission is over.
    engine::Event<> OnComplete;

    void Init(engine::Transform* trans, bool isPlayOnAwake);
    void SetParticle2DConfigVO(Particle2DConfig* config, bool prewarm);
    // duration NaN: for ever for a looping config, its default duration otherwise.
    void Play(float duration = std::numeric_limits<float>::quiet_NaN());
    void Stop(bool clearParticles);
    void Clear();
    void Populate(int count);
    void AdvanceTime(float passedTime);
    void UpdateMesh();
    void UpdateUV();
    void UpdateEmissionRate();
    void Destroy();

    int capacity() const { return m_Capacity; }
    void SetCapacity(int value);
    int numParticles() const { return m_NumParticles; }
    bool isEmitting() const { return emissionTime > 0 && emissionRate > 0; }
    bool isOver() const { return m_isOver; }
    bool isPlaying() const { return m_IsPlayed; }
    Particle2DConfig* config() const { return m_particleConfigVO.Get(); }
    engine::Mesh* mesh() const;
    float textureWidth() const;
    float textureHeight() const;
    const std::vector<engine::Vector3>& vertices() const { return m_Vertices; }
    const std::vector<engine::Vector2>& uvs() const { return m_Uvs; }
    const std::vector<engine::Color32>& colors() const { return m_Colors; }
    // Live particles occupy slots 0 to numParticles() - 1.
    const PDParticle& Particle(int slot) const { return *m_Particles[size_t(slot)]; }

    // Uniform values in [0, 1]; replaceable (tests use a seeded or scripted source).
    void SetRandomSource(std::function<float()> source) { m_random = std::move(source); }

protected:
    virtual std::unique_ptr<PDParticle> CreateParticle() { return std::make_unique<PDParticle>(); }
    virtual void InitParticle(PDParticle& particle);
    virtual void AdvanceParticle(PDParticle& particle, float passedTime);

private:
    float Rnd(); // [-1, 1]
    engine::Vector2 TextureSize() const;
    bool WorldGravity() const;
    void WriteQuads(float offsetX, float offsetY);
    void CollapseSlot(int slot);
    void CollapseFrom(int slot);
    void FlushToMesh();
    void RaiseCompleteIfDone();
    // Set up with a config and a pool of the capacity (not destroyed).
    bool Ready() const;
    // The births of one step (the emission accumulator counted down by the emission interval),
    // at most kMaxEmitSteps of them a step.
    void Emit(float passedTime);
    static constexpr int kMaxEmitSteps = 4 * (MAX_NUM_PARTICLES + 1);

    engine::Handle<engine::Mesh> m_Mesh;
    std::vector<engine::Vector3> m_Vertices;
    std::vector<engine::Vector2> m_Uvs;
    std::vector<engine::Color32> m_Colors;
    std::vector<int> m_Triangles;
    engine::Vector2 m_CellUv[4];
    std::vector<std::unique_ptr<PDParticle>> m_Particles;
    float m_FrameTime = 0;
    int32_t m_NumParticles = 0;
    int32_t m_Capacity = 100;
    engine::Handle<Particle2DConfig> m_particleConfigVO;
    engine::Handle<engine::Transform> m_transform;
    bool m_isOver = false;
    bool m_IsPlayed = false;
    // Vertices below this index changed since they were last handed to the mesh; slots from
    // m_collapsedFrom on are known to be collapsed.
    size_t m_dirtyEnd = 0;
    int m_collapsedFrom = 0;
    std::function<float()> m_random;
};

} // namespace shell
