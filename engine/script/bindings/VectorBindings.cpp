// Engine.Vector2, Engine.Vector3 and Engine.Vector4: components, lengths, the usual static
// operations and constants, and the arithmetic operators. Main thread.
#include "engine/core/Math.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/CoreBindings.h"
#include "engine/script/bindings/ValueText.h"

namespace engine::script {

namespace {

// What the three vector types share: arithmetic, equality, lengths and normalising in place.
template <class V> void AddVectorMembers(ClassBuilder<V>& b) {
    // Needs V to supply Magnitude, the arithmetic operators, ==, and static Dot and Lerp; a type
    // lacking one fails to compile here. Mul takes both operand orders, so v * 2 and 2 * v agree:
    // (1, 2) gives (2, 4) either way. Div accepts only a vector over a number. Clone returns a
    // separate value, which matters because Lua assignment shares a table or userdata instead of
    // copying it.
    b.Property("magnitude", [](const V& v) { return v.Magnitude(); })
        .Operator(Op::Add, [](const V& a, const V& c) { return a + c; })
        .Operator(Op::Sub, [](const V& a, const V& c) { return a - c; })
        .Operator(
            Op::Mul, [](const V& a, float s) { return a * s; }, [](float s, const V& a) { return a * s; })
        .Operator(Op::Div, [](const V& a, float s) { return a / s; })
        .Operator(Op::Unm, [](const V& a) { return -a; })
        .Operator(Op::Eq, [](const V& a, const V& c) { return a == c; })
        .Method("Equals", [](const V& a, const V& c) { return a == c; })
        .Method("Clone", [](const V& a) { return a; })
        .StaticMethod("Dot", &V::Dot)
        .StaticMethod("Lerp", &V::Lerp);
}

// The constants are getters that build a new value on each read, so a script that alters the
// vector it got from Vector2.zero does not alter the constant for others.
void OpenVector2(Bindings& bindings) {
    auto b = bindings.Value<Vector2>("Engine", "Vector2");
    // Takes no arguments or both components; there is no one-number form.
    b.Constructor([] { return Vector2(); }, [](float x, float y) { return Vector2(x, y); })
        .Field("x", &Vector2::x)
        .Field("y", &Vector2::y)
        .Property("sqrMagnitude", &Vector2::SqrMagnitude)
        .Property("normalized", &Vector2::Normalized)
        .Method("Normalize", [](Vector2& v) { v = v.Normalized(); })
        .Method("Set",
                [](Vector2& v, float x, float y) {
                    // Assigns through the reference, so the existing vector changes and no new one
                    // is returned.
                    v = {x, y};
                })
        .StaticProperty("zero", [] { return Vector2::Zero(); })
        .StaticProperty("one", [] { return Vector2::One(); })
        .StaticProperty("up", [] { return Vector2::Up(); })
        .StaticProperty("down", [] { return Vector2(0, -1); })
        .StaticProperty("right", [] { return Vector2::Right(); })
        .StaticProperty("left", [] { return Vector2(-1, 0); })
        .StaticMethod("Distance", &Vector2::Distance)
        .StaticMethod("LerpUnclamped", &Vector2::LerpUnclamped)
        .StaticMethod("Scale", &Vector2::Scale)
        .StaticMethod("Min", &Vector2::Min)
        .StaticMethod("Max", &Vector2::Max)
        .StaticMethod("MoveTowards", &Vector2::MoveTowards)
        .ToString([](const Vector2& v) {
            // Two decimals, so (1, 2.5) reads "(1.00, 2.50)". The text is for display: 0.001 and
            // 0.004 both print as 0.00, so compare with == and not by text.
            return FloatsText("", {v.x, v.y});
        });
    // Adds the shared members to the same builder, so they join the ones declared above on one
    // type.
    AddVectorMembers(b);
}

// Follows Vector2's pattern and adds the operations bound only for three dimensions: Cross,
// Project and Angle, plus the forward and back constants.
void OpenVector3(Bindings& bindings) {
    auto b = bindings.Value<Vector3>("Engine", "Vector3");
    // The two-number form sets z to 0, so Vector3(3, 4) is (3, 4, 0) with magnitude 5.
    b.Constructor([] { return Vector3(); }, [](float x, float y) { return Vector3(x, y, 0); },
                  [](float x, float y, float z) { return Vector3(x, y, z); })
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z)
        .Property("sqrMagnitude", &Vector3::SqrMagnitude)
        .Property("normalized", &Vector3::Normalized)
        .Method("Normalize", [](Vector3& v) { v = v.Normalized(); })
        .Method("Set",
                [](Vector3& v, float x, float y, float z) {
                    // All three components are replaced together; to change one, a script assigns
                    // the x, y or z field.
                    v = {x, y, z};
                })
        .StaticProperty("zero", [] { return Vector3::Zero(); })
        .StaticProperty("one", [] { return Vector3::One(); })
        .StaticProperty("up", [] { return Vector3::Up(); })
        .StaticProperty("down", [] { return Vector3::Down(); })
        .StaticProperty("right", [] { return Vector3::Right(); })
        .StaticProperty("left", [] { return Vector3::Left(); })
        .StaticProperty("forward", [] { return Vector3::Forward(); })
        .StaticProperty("back", [] { return Vector3::Back(); })
        .StaticMethod("Cross", &Vector3::Cross)
        .StaticMethod("Distance", &Vector3::Distance)
        .StaticMethod("LerpUnclamped", &Vector3::LerpUnclamped)
        .StaticMethod("Scale", &Vector3::Scale)
        .StaticMethod("Min", &Vector3::Min)
        .StaticMethod("Max", &Vector3::Max)
        .StaticMethod("MoveTowards", &Vector3::MoveTowards)
        .StaticMethod("Project", &Vector3::Project)
        .StaticMethod("Angle", &Vector3::Angle)
        .ToString([](const Vector3& v) {
            return FloatsText("", {v.x, v.y, v.z});
        });
    AddVectorMembers(b);
}

// Declares a smaller set than the other two: no Set, Normalize, normalized, sqrMagnitude or
// Distance. Length, arithmetic, Dot and Lerp still come from AddVectorMembers.
void OpenVector4(Bindings& bindings) {
    auto b = bindings.Value<Vector4>("Engine", "Vector4");
    // Takes none or all four components. The zero constant below uses the same default
    // constructor, so it relies on that constructor clearing every component.
    b.Constructor([] { return Vector4(); },
                  [](float x, float y, float z, float w) { return Vector4(x, y, z, w); })
        .Field("x", &Vector4::x)
        .Field("y", &Vector4::y)
        .Field("z", &Vector4::z)
        .Field("w", &Vector4::w)
        .StaticProperty("zero", [] { return Vector4(); })
        .StaticProperty("one", [] { return Vector4(1, 1, 1, 1); })
        .ToString([](const Vector4& v) {
            return FloatsText("", {v.x, v.y, v.z, v.w});
        });
    AddVectorMembers(b);
}

} // namespace

// The per-type functions above are local to this source file, so a new vector type has to be
// opened from here to reach scripts.
void OpenVectorBindings(Bindings& bindings) {
    OpenVector2(bindings);
    OpenVector3(bindings);
    OpenVector4(bindings);
}

} // namespace engine::script
