// The parameters of a 2D particle emitter in the model of the particle-designer format: a gravity
// or radial emitter with a variance for every parameter, sizes, colours and rotations over life.
// A plain record (an engine object so that scenes and scripts can hold and share it); main thread.
#pragma once

#include "engine/core/Object.h"
#include "engine/render/Gradient.h"

namespace engine {
class Sprite;
class Texture;
} // namespace engine

namespace shell {

class Particle2DConfig final : public engine::Object {
    SHELL_OBJECT(Particle2DConfig, engine::Object)
public:
    enum EmitterType : int32_t { Gravity = 0, Radial = 1 };

    engine::Handle<engine::Sprite> sprite;
    engine::Handle<engine::Texture> texture;
    int32_t emitterType = Gravity;
    int32_t maxParticles = 500;
    float emitterXVariance = 0, emitterYVariance = 0;
    float defaultDuration = 1;
    bool isLooop = true;
    float lifespan = 2, lifespanVariance = 1.9f;
    float startSize = 70, startSizeVariance = 49.53f;
    float endSize = 10, endSizeVariance = 5;
    float emitAngle = -4.7123f, emitAngleVariance = -0.0349f;
    float startRotation = 0, startRotationVariance = 0;
    float endRotation = 0, endRotationVariance = 0;
    float speed = 100, speedVariance = 30;
    float gravityX = 0, gravityY = 0;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    float maxRadius = 100, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    engine::Color startColor{1, 0.3593508f, 0, 0.6196079f};
    engine::Color startColorVariance{0, 0, 0, 0};
    engine::Color endColor{1, 0.3593508f, 0, 1};
    engine::Color endColorVariance{0, 0, 0, 0};
    bool enableLifeColor = false;
    engine::Gradient lifeColors;
    bool enableEndRotation = true;
};

} // namespace shell
