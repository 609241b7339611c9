// Transform shortcuts of the tweening library: moves, scales and rotations of a transform. Each is a
// value tween whose target is the transform, so it dies with the transform and DOKill reaches it.
// Main thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

enum class RotateMode {
    Fast,          // the shortest way to the end rotation
    FastBeyond360, // the Euler angles as given, so a z of 720 turns twice
};

Tween DOMove(Transform& transform, Vector3 end, float duration);
Tween DOMoveX(Transform& transform, float end, float duration);
Tween DOMoveY(Transform& transform, float end, float duration);
Tween DOMoveZ(Transform& transform, float end, float duration);
Tween DOLocalMove(Transform& transform, Vector3 end, float duration);
Tween DOLocalMoveX(Transform& transform, float end, float duration);
Tween DOLocalMoveY(Transform& transform, float end, float duration);
Tween DOLocalMoveZ(Transform& transform, float end, float duration);
// Local scale, per axis or uniform.
Tween DOScale(Transform& transform, Vector3 end, float duration);
Tween DOScale(Transform& transform, float end, float duration);
// Rotation to Euler angles (degrees), in world or local space.
Tween DORotate(Transform& transform, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform& transform, Vector3 endEuler, float duration,
                    RotateMode mode = RotateMode::Fast);
// Kicks the local scale by `punch` and springs back to the scale it had, swinging `vibrato` times;
// elasticity (0 to 1) is how far it swings past the rest scale. Its ease is Linear.
Tween DOPunchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                   float elasticity = 1.0f);
// Kills the transform's tweens; returns how many.
int DOKill(Transform& transform, bool complete = false);

} // namespace engine
