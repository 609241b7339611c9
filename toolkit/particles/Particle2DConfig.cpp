// The reflected fields of the emitter parameters (the colour gradient is set by code and scripts).
#include "toolkit/particles/Particle2DConfig.h"

#include "engine/core/TypeInfo.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace shell {

// Registers the emitter parameters with the type system, each under a string equal to its member's
// name. The record has no logic of its own: the two particle components hold it as configValues,
// hand it to their emitter in Init and read its sprite, texture and loop flag. A renamed member
// needs its string kept in step, because the string is what a lookup by name sees.
SHELL_DEFINE_TYPE(Particle2DConfig) {
    using C = Particle2DConfig;
    // emitterType is registered as the plain int32_t it is stored in, so the values are 0 for
    // Gravity and 1 for Radial, and nothing here rejects another number.
    type.Field("sprite", &C::sprite).Field("texture", &C::texture).Field("emitterType", &C::emitterType);
    type.Field("maxParticles", &C::maxParticles)
        .Field("emitterXVariance", &C::emitterXVariance)
        .Field("emitterYVariance", &C::emitterYVariance);
    // The member and its string share the spelling with three o's. AutoRemoveWhenOver reads this
    // flag, so a looping effect is not removed however autoRemove is set.
    type.Field("defaultDuration", &C::defaultDuration).Field("isLooop", &C::isLooop);
    type.Field("lifespan", &C::lifespan).Field("lifespanVariance", &C::lifespanVariance);
    type.Field("startSize", &C::startSize).Field("startSizeVariance", &C::startSizeVariance);
    type.Field("endSize", &C::endSize).Field("endSizeVariance", &C::endSizeVariance);
    type.Field("emitAngle", &C::emitAngle).Field("emitAngleVariance", &C::emitAngleVariance);
    type.Field("startRotation", &C::startRotation).Field("startRotationVariance", &C::startRotationVariance);
    type.Field("endRotation", &C::endRotation).Field("endRotationVariance", &C::endRotationVariance);
    type.Field("speed", &C::speed).Field("speedVariance", &C::speedVariance);
    type.Field("gravityX", &C::gravityX).Field("gravityY", &C::gravityY);
    type.Field("radialAcceleration", &C::radialAcceleration)
        .Field("radialAccelerationVariance", &C::radialAccelerationVariance);
    type.Field("tangentialAcceleration", &C::tangentialAcceleration)
        .Field("tangentialAccelerationVariance", &C::tangentialAccelerationVariance);
    type.Field("maxRadius", &C::maxRadius)
        .Field("maxRadiusVariance", &C::maxRadiusVariance)
        .Field("minRadius", &C::minRadius)
        .Field("minRadiusVariance", &C::minRadiusVariance);
    type.Field("rotatePerSecond", &C::rotatePerSecond)
        .Field("rotatePerSecondVariance", &C::rotatePerSecondVariance);
    type.Field("startColor", &C::startColor).Field("startColorVariance", &C::startColorVariance);
    type.Field("endColor", &C::endColor).Field("endColorVariance", &C::endColorVariance);
    type.Field("enableLifeColor", &C::enableLifeColor).Field("enableEndRotation", &C::enableEndRotation);
}

} // namespace shell
