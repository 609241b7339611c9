// The transform shortcuts of the tweening library as methods of Engine.Transform (moves, scales,
// rotations, the punch and DOKill), and Tween.RotateMode. Each returns a Tween.Tween whose target is
// the transform. Main thread.
#include "engine/core/Transform.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/TweenBindings.h"
#include "engine/tween/TransformTweens.h"

#include <optional>

namespace engine::script {

// Adds the tween shortcuts to the script class for Transform and registers the rotation mode enum
// they use. Moves bind directly to the library functions, while lambdas choose between the two
// DOScale forms and fill in arguments a script leaves out. The fallback values are therefore set
// here, and a change to them affects scripts that rely on the short calls.
void OpenTransformTweenBinding(Bindings& bindings) {
    bindings.Enum<RotateMode>("Tween", "RotateMode",
                              {{"Fast", RotateMode::Fast}, {"FastBeyond360", RotateMode::FastBeyond360}});

    using Mode = std::optional<RotateMode>;
    bindings.Class<Transform>("Engine")
        .Method("DOMove", &DOMove)
        .Method("DOMoveX", &DOMoveX)
        .Method("DOMoveY", &DOMoveY)
        .Method("DOMoveZ", &DOMoveZ)
        .Method("DOLocalMove", &DOLocalMove)
        .Method("DOLocalMoveX", &DOLocalMoveX)
        .Method("DOLocalMoveY", &DOLocalMoveY)
        .Method("DOLocalMoveZ", &DOLocalMoveZ)
        .Method(
            "DOScale", [](Transform& t, Vector3 end, float duration) { return DOScale(t, end, duration); },
            [](Transform& t, float end, float duration) { return DOScale(t, end, duration); })
        .Method("DORotate",
                [](Transform& t, Vector3 endEuler, float duration, Mode mode) {
                    // Without a mode the rotation uses Fast; FastBeyond360 has to be asked for by
                    // name.
                    return DORotate(t, endEuler, duration, mode.value_or(RotateMode::Fast));
                })
        .Method("DOLocalRotate",
                [](Transform& t, Vector3 endEuler, float duration, Mode mode) {
                    return DOLocalRotate(t, endEuler, duration, mode.value_or(RotateMode::Fast));
                })
        .Method("DOPunchScale",
                [](Transform& t, Vector3 punch, float duration, std::optional<int> vibrato,
                   std::optional<float> elasticity) {
                    // Each fallback applies on its own: a call that gives vibrato 5 and no
                    // elasticity uses 5 and 1.0.
                    return DOPunchScale(t, punch, duration, vibrato.value_or(10), elasticity.value_or(1.0f));
                })
        .Method("DOKill", [](Transform& t, std::optional<bool> complete) {
            // DOKill() without an argument passes false, so the tweens are not asked to complete
            // first.
            return DOKill(t, complete.value_or(false));
        });
}

} // namespace engine::script
