// Particle2DConfig and Particle2D (scripts construct both), Particle2DSystem and Particle2DUGUI. Fields are
// the reflected ones; the colour gradient over life is set from parallel arrays of colours and times.
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/script/ClassBuilder.h"
#include "toolkit/bindings/ActivityBindings.h"
#include "toolkit/particles/Particle2DSystem.h"
#include "toolkit/particles/Particle2DUGUI.h"

#include <limits>
#include <optional>
#include <vector>

namespace shell {

namespace {

// The gradient's keys: colour i (its alpha too) at time i.
void SetLifeColors(Particle2DConfig& c, const std::vector<engine::Color>& colors,
                   const std::vector<float>& times) {
    // Colour and alpha are separate key lists in the gradient, so each input colour feeds both.
    std::vector<engine::GradientColorKey> colorKeys;
    std::vector<engine::GradientAlphaKey> alphaKeys;
    // Stops at the shorter array: three colours with two times give two keys, and the third colour
    // is dropped.
    for (size_t i = 0; i < colors.size() && i < times.size(); ++i) {
        colorKeys.push_back({colors[i], times[i]});
        alphaKeys.push_back({colors[i].a, times[i]});
    }
    // This runs even when an input array is empty, in which case the gradient receives two empty
    // lists.
    c.lifeColors.SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

// Binds the emitter on its own; OpenParticleBindings calls it after the config class and before
// the two components that expose an emitter.
void OpenEmitter(engine::script::Bindings& bindings) {
    using P = Particle2D;
    // Writing capacity goes through SetCapacity. The lambdas for vertices, uvs and colors have a
    // deduced return type and so return by value, whereas OnComplete names its reference type,
    // because listeners must be added to the emitter's own event.
    bindings.Class<P>("")
        .Constructor([] { return engine::World::Current().Create<P>(); })
        .Constant("MAX_NUM_PARTICLES", P::MAX_NUM_PARTICLES)
        .Property("mesh", &P::mesh)
        .Property("numParticles", &P::numParticles)
        .Property("capacity", &P::capacity, &P::SetCapacity)
        .Property("isEmitting", &P::isEmitting)
        .Property("isOver", &P::isOver)
        .Property("isPlaying", &P::isPlaying)
        .Property("config", &P::config)
        .Property("textureWidth", &P::textureWidth)
        .Property("textureHeight", &P::textureHeight)
        .Property("vertices", [](P& p) { return p.vertices(); })
        .Property("uvs", [](P& p) { return p.uvs(); })
        .Property("colors", [](P& p) { return p.colors(); })
        .Method("Init", &P::Init)
        .Method("SetParticle2DConfigVO", &P::SetParticle2DConfigVO)
        .Method("Play",
                [](P& p, std::optional<float> duration) {
                    // NaN stands for "no duration given", which leaves zero and negative numbers
                    // free to be passed as real arguments. NaN compares unequal even to itself, so
                    // it can't be detected with ==.
                    p.Play(duration.value_or(std::numeric_limits<float>::quiet_NaN()));
                })
        .Method("Stop", &P::Stop)
        .Method("Clear", &P::Clear)
        .Method("Populate", &P::Populate)
        .Method("AdvanceTime", &P::AdvanceTime)
        .Method("UpdateMesh", &P::UpdateMesh)
        .Method("UpdateUV", &P::UpdateUV)
        .Method("UpdateEmissionRate", &P::UpdateEmissionRate)
        .Method("Destroy", &P::Destroy)
        .Event("OnComplete", [](P& p) -> engine::Event<>& { return p.OnComplete; });
}

} // namespace

void OpenParticleBindings(engine::script::Bindings& bindings) {
    // Scripts fill the gradient with SetLifeColors and can sample the result with
    // EvaluateLifeColor, without handling key objects themselves.
    bindings.Class<Particle2DConfig>("")
        .Constructor([] { return engine::World::Current().Create<Particle2DConfig>(); })
        .Method("SetLifeColors", &SetLifeColors)
        .Method("EvaluateLifeColor", [](Particle2DConfig& c, float t) { return c.lifeColors.Evaluate(t); });
    OpenEmitter(bindings);
    using S = Particle2DSystem;
    // Emitter and mainTexture are read-only, while material and the sorting settings are written
    // through their setters.
    bindings.Class<S>("")
        .Property("material", &S::material, &S::SetMaterial)
        .Property(
            "sortingLayerName", [](S& s) { return s.sortingLayerName(); }, &S::SetSortingLayerName)
        .Property("sortingOrder", &S::sortingOrder, &S::SetSortingOrder)
        .Property("Emitter", &S::Emitter)
        .Property("mainTexture", &S::mainTexture)
        .Method("Init", &S::Init)
        .Method("Play", &S::Play)
        .Method("Stop", &S::Stop)
        .Method("ResetParticle", &S::ResetParticle)
        .Method("UpdateParticles", &S::UpdateParticles);
    using U = Particle2DUGUI;
    // Offers the same Emitter, mainTexture and playback methods as Particle2DSystem, so a script
    // can drive either component with the same calls. Material and sorting properties are bound
    // for Particle2DSystem alone, so shared script code must not touch them.
    bindings.Class<U>("")
        .Property("Emitter", &U::Emitter)
        .Property("mainTexture", &U::mainTexture)
        .Method("Init", &U::Init)
        .Method("Play", &U::Play)
        .Method("Stop", &U::Stop)
        .Method("ResetParticle", &U::ResetParticle)
        .Method("UpdateParticles", &U::UpdateParticles);
}

} // namespace shell
