// The bindings of the tweening library, under the namespace table Tween: Tween and Sequence (value
// handles of the live tweens), the Ease and LoopType enums, and the transform shortcuts as methods of
// Engine.Transform (DOMove, DOScale, DORotate, DOPunchScale, DOKill... and Tween.RotateMode). Each
// Open function adds one family to the bindings; OpenTweenBindings adds them all. Main thread.
#pragma once

namespace engine::script {

class Bindings;

void OpenTweenBindings(Bindings& bindings);

void OpenTweenBinding(Bindings& bindings);          // Tween, Sequence, Ease, LoopType
void OpenTransformTweenBinding(Bindings& bindings); // RotateMode and the Transform shortcuts

} // namespace engine::script
