// Engine.Quaternion: rotations, their construction from angles and directions, interpolation, and Main
// thread. composition with rotations and vectors.
#include "engine/core/Math.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/CoreBindings.h"
#include "engine/script/bindings/ValueText.h"

namespace engine::script {

// Exposes Quaternion to scripts as a value type with four writable components, and sends the maths
// to the C++ class. Lambdas stand where a script name has several forms or a value must be
// rebuilt; the other entries bind the C++ functions directly. The forms of a name differ in
// argument count or type, so Euler takes three floats or one Vector3.
void OpenQuaternionBinding(Bindings& bindings) {
    // Writing eulerAngles replaces the whole quaternion, so components set before it are lost,
    // while normalized has a getter alone. Multiplication keeps the operand order and goes by the
    // right-hand type: a quaternion gives a quaternion, a Vector3 goes to the vector product.
    bindings.Value<Quaternion>("Engine", "Quaternion")
        .Constructor([] { return Quaternion(); },
                     [](float x, float y, float z, float w) { return Quaternion(x, y, z, w); })
        .Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w)
        .Property("eulerAngles", &Quaternion::EulerAngles,
                  [](Quaternion& q, Vector3 e) { q = Quaternion::Euler(e); })
        .Property("normalized", &Quaternion::Normalized)
        .Method("Set",
                [](Quaternion& q, float x, float y, float z, float w) {
                    // Stores the four numbers as given, with no normalising at this step.
                    q = {x, y, z, w};
                })
        .StaticProperty("identity", [] { return Quaternion::Identity(); })
        .StaticMethod(
            "Euler", [](float x, float y, float z) { return Quaternion::Euler(x, y, z); },
            [](Vector3 e) { return Quaternion::Euler(e); })
        .StaticMethod("AngleAxis", &Quaternion::AngleAxis)
        .StaticMethod(
            "LookRotation", [](Vector3 forward) { return Quaternion::LookRotation(forward); },
            [](Vector3 forward, Vector3 up) { return Quaternion::LookRotation(forward, up); })
        .StaticMethod("FromToRotation", &Quaternion::FromToRotation)
        .StaticMethod("Inverse", &Quaternion::Inverse)
        .StaticMethod("Dot", &Quaternion::Dot)
        .StaticMethod("Angle", &Quaternion::Angle)
        .StaticMethod("Slerp", &Quaternion::Slerp)
        .StaticMethod("SlerpUnclamped", &Quaternion::SlerpUnclamped)
        .StaticMethod("Lerp", &Quaternion::Lerp)
        .StaticMethod("RotateTowards", &Quaternion::RotateTowards)
        .Operator(
            Op::Mul, [](const Quaternion& a, const Quaternion& b) { return a * b; },
            [](const Quaternion& q, Vector3 v) { return q * v; })
        .Operator(Op::Eq, [](const Quaternion& a, const Quaternion& b) { return a == b; })
        .ToString([](const Quaternion& q) {
            // The scalar part w comes last, in the same order as the constructor and Set take it.
            return FloatsText("", {q.x, q.y, q.z, q.w});
        });
}

} // namespace engine::script
