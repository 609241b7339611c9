// The transform shortcuts, built on Tween::To with the transform as target.
#include "engine/tween/TransformTweens.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace engine {

namespace {

using Getter = Vector3 (Transform::*)() const;
using Setter = void (Transform::*)(Vector3);

// The cast picks the Object overload of SetTarget, which records the object as well as the key.
// The void pointer overload would clear the object reference.
Tween Targeted(Tween tween, Transform& transform) {
    tween.SetTarget(static_cast<const Object*>(&transform));
    return tween;
}

// The accessors come in as member pointers, so one body serves position, scale and Euler angles.
// The lambdas hold a plain pointer and do not keep the transform alive.
Tween Whole(Transform& transform, Getter get, Setter set, Vector3 end, float duration) {
    Transform* t = &transform;
    return Targeted(
        Tween::To([t, get] { return (t->*get)(); }, [t, set](Vector3 v) { (t->*set)(v); }, end, duration),
        transform);
}

Tween OneAxis(Transform& transform, Getter get, Setter set, int axis, float end, float duration) {
    Transform* t = &transform;
    return Targeted(Tween::To([t, get, axis] { return (t->*get)()[axis]; },
                              [t, get, set, axis](float value) {
                                  // The whole vector is read again on each update and only one
                                  // component replaced. DOMoveX and DOMoveY can therefore run
                                  // together on one transform, and changes made elsewhere to the
                                  // other axes survive.
                                  Vector3 v = (t->*get)();
                                  v[axis] = value;
                                  (t->*set)(v);
                              },
                              end, duration),
                    transform);
}

// The mode decides which type is interpolated. Euler angles are tweened as plain numbers, so z
// from 0 to 720 passes through 360 and turns twice. As a quaternion, 720 degrees is the same
// orientation as 0, so the same call in Fast mode has no turn to make.
Tween Rotate(Transform& transform, bool local, Vector3 endEuler, float duration, RotateMode mode) {
    Transform* t = &transform;
    if (mode == RotateMode::FastBeyond360)
        return local ? Whole(transform, &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles,
                             endEuler, duration)
                     : Whole(transform, &Transform::EulerAngles, &Transform::SetEulerAngles, endEuler,
                             duration);
    auto get = [t, local] { return local ? t->LocalRotation() : t->Rotation(); };
    auto set = [t, local](Quaternion q) { local ? t->SetLocalRotation(q) : t->SetRotation(q); };
    return Targeted(Tween::To(get, set, Quaternion::Euler(endEuler), duration), transform);
}

} // namespace

Tween DOMove(Transform& transform, Vector3 end, float duration) {
    return Whole(transform, &Transform::Position, &Transform::SetPosition, end, duration);
}
Tween DOMoveX(Transform& transform, float end, float duration) {
    return OneAxis(transform, &Transform::Position, &Transform::SetPosition, 0, end, duration);
}
Tween DOMoveY(Transform& transform, float end, float duration) {
    return OneAxis(transform, &Transform::Position, &Transform::SetPosition, 1, end, duration);
}
Tween DOMoveZ(Transform& transform, float end, float duration) {
    return OneAxis(transform, &Transform::Position, &Transform::SetPosition, 2, end, duration);
}
Tween DOLocalMove(Transform& transform, Vector3 end, float duration) {
    return Whole(transform, &Transform::LocalPosition, &Transform::SetLocalPosition, end, duration);
}
Tween DOLocalMoveX(Transform& transform, float end, float duration) {
    return OneAxis(transform, &Transform::LocalPosition, &Transform::SetLocalPosition, 0, end, duration);
}
Tween DOLocalMoveY(Transform& transform, float end, float duration) {
    return OneAxis(transform, &Transform::LocalPosition, &Transform::SetLocalPosition, 1, end, duration);
}
Tween DOLocalMoveZ(Transform& transform, float end, float duration) {
    return OneAxis(transform, &Transform::LocalPosition, &Transform::SetLocalPosition, 2, end, duration);
}

Tween DOScale(Transform& transform, Vector3 end, float duration) {
    return Whole(transform, &Transform::LocalScale, &Transform::SetLocalScale, end, duration);
}
// Sets all three axes to the same end value and does not keep proportions: a scale of (1, 2, 1)
// tweened to 3 ends at (3, 3, 3).
Tween DOScale(Transform& transform, float end, float duration) {
    return DOScale(transform, Vector3(end, end, end), duration);
}

Tween DORotate(Transform& transform, Vector3 endEuler, float duration, RotateMode mode) {
    return Rotate(transform, false, endEuler, duration, mode);
}
Tween DOLocalRotate(Transform& transform, Vector3 endEuler, float duration, RotateMode mode) {
    return Rotate(transform, true, endEuler, duration, mode);
}

// The tweened value is only a progress; the setter turns it into a decaying sine added to the rest
// scale. The rest scale sits in a shared_ptr because the getter writes it and the setter, a
// separate closure, reads it.
Tween DOPunchScale(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    // Tweens a progress from 0 to 1; the rest scale is read when the tween starts.
    auto rest = std::make_shared<Vector3>();
    Transform* t = &transform;
    // At least one half wave is needed, since zero would make the sine vanish and the punch do
    // nothing.
    const float swings = static_cast<float>(std::max(vibrato, 1));
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    // This getter has a side effect: it must run before the first set, or the setter would add the
    // swing to a default vector instead of the real scale.
    auto get = [t, rest] {
        *rest = t->LocalScale();
        return 0.0f;
    };
    auto set = [t, rest, punch, swings, elasticity](float p) {
        // With 10 swings, p = 0.05 gives 1 * 0.95 and p = 0.15 gives -1 * 0.85. The factor (1 - p)
        // is zero at the end, so the scale lands on its rest value.
        float swing = std::sin(p * std::numbers::pi_v<float> * swings) * (1.0f - p);
        // Only the swings opposite to the punch are damped: with elasticity 0.5 the -0.85 becomes
        // -0.425, and with 0 the scale never goes past rest.
        if (swing < 0)
            swing *= elasticity;
        t->SetLocalScale(*rest + punch * swing);
    };
    // Linear is set explicitly because an unset ease evaluates as OutQuad, which would crowd the
    // swings into the early part.
    return Targeted(Tween::To(get, set, 1.0f, duration).SetEase(Ease::Linear), transform);
}

// Returns 0 when there is no tween manager.
int DOKill(Transform& transform, bool complete) {
    return Tween::KillTweensOf(&transform, complete);
}

} // namespace engine
