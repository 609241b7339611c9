// Engine.Matrix4x4, Engine.Bounds and Engine.Color32: the value types that cameras, renderers,
// meshes and textures take and return (Engine.Ray, which cameras also return, is bound with the
// physics queries). Matrix elements read and write as m<row><column> (m03 is the x translation);
// row and column indices outside 0..3 raise an error. Main thread.
#include "engine/core/Math.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/RenderBindings.h"
#include "engine/script/bindings/ValueText.h"

#include <cstdio>
#include <string>
#include <utility>

namespace engine::script {

namespace {

// Registers the matrix, box and byte colour types with the script bindings, each through its own
// opener called from the entry function at the end. Script calls mostly go straight to the engine
// types; lambdas stand in where a call needs an index check, a choice of overload or a derived
// value. Row and column numbers given by scripts pass through the check here, which throws
// ScriptError for a bad one and otherwise hands the index back, so it can sit inside the call that
// uses it. The sixteen element properties skip that check because their indices are fixed at
// compile time.
int CheckedIndex(int index, const char* method) {
    if (index < 0 || index > 3)
        throw ScriptError(std::string("Matrix4x4.") + method + ": index " + std::to_string(index) +
                          " is outside 0..3");
    return index;
}

// Row and column are template arguments, so each instantiation is a separate plain function whose
// address can be registered as a getter.
template <int Row, int Column> float Element(const Matrix4x4& m) {
    return m(Row, Column);
}
// Takes the matrix by non-const reference, so the write changes the matrix it is called on and not
// a copy.
template <int Row, int Column> void SetElement(Matrix4x4& m, float value) {
    m(Row, Column) = value;
}
// Folds over the index pack with the comma operator, registering one property per index in rising
// order. Index 7 gives row 7 / 4 = 1 and column 7 % 4 = 3, so it becomes "m13". An index of 16 or
// more would name a fifth row, so the sequence must stop at 15.
template <int... I> void AddElements(ClassBuilder<Matrix4x4>& b, std::integer_sequence<int, I...>) {
    (b.Property("m" + std::to_string(I / 4) + std::to_string(I % 4), &Element<I / 4, I % 4>,
                &SetElement<I / 4, I % 4>),
     ...);
}

std::string MatrixText(const Matrix4x4& m) {
    std::string out;
    for (int r = 0; r < 4; ++r) {
        Vector4 row = m.GetRow(r);
        out += FloatsText("", {row.x, row.y, row.z, row.w});
        // Rows 0 to 2 get a line break and row 3 does not, so the text has four lines and no
        // trailing newline.
        if (r < 3)
            out += '\n';
    }
    return out;
}

void OpenMatrix(Bindings& bindings) {
    // The builder is kept in a variable because AddElements needs it again after the chain. The
    // constructor without arguments and "zero" both return Matrix4x4(), so they give the same
    // matrix.
    auto b = bindings.Value<Matrix4x4>("Engine", "Matrix4x4");
    b.Constructor([] { return Matrix4x4(); },
                  [](Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3) {
                      // The four vectors are columns, not rows: c3.x lands in row 0, column 3,
                      // which scripts read as m03.
                      Matrix4x4 m;
                      m.SetColumn(0, c0);
                      m.SetColumn(1, c1);
                      m.SetColumn(2, c2);
                      m.SetColumn(3, c3);
                      return m;
                  })
        .StaticProperty("identity", &Matrix4x4::Identity)
        .StaticProperty("zero", [] { return Matrix4x4(); })
        .StaticMethod("TRS", &Matrix4x4::TRS)
        .StaticMethod("Translate", &Matrix4x4::Translate)
        .StaticMethod("Scale", &Matrix4x4::Scale)
        .StaticMethod("Rotate", &Matrix4x4::Rotate)
        .StaticMethod("Ortho", &Matrix4x4::Ortho)
        .StaticMethod("Perspective", &Matrix4x4::Perspective)
        .Property("inverse", &Matrix4x4::Inverse)
        .Property("transpose", &Matrix4x4::Transpose)
        .Property("determinant", &Matrix4x4::Determinant)
        .Property("isIdentity", &Matrix4x4::IsIdentity)
        .Method("GetColumn",
                [](const Matrix4x4& m, int c) { return m.GetColumn(CheckedIndex(c, "GetColumn")); })
        .Method("GetRow", [](const Matrix4x4& m, int r) { return m.GetRow(CheckedIndex(r, "GetRow")); })
        .Method("SetColumn",
                [](Matrix4x4& m, int c, Vector4 v) { m.SetColumn(CheckedIndex(c, "SetColumn"), v); })
        .Method("SetRow", [](Matrix4x4& m, int r, Vector4 v) { m.SetRow(CheckedIndex(r, "SetRow"), v); })
        .Method("MultiplyPoint", &Matrix4x4::MultiplyPoint)
        .Method("MultiplyPoint3x4", &Matrix4x4::MultiplyPoint3x4)
        .Method("MultiplyVector", &Matrix4x4::MultiplyVector)
        .Operator(
            Op::Mul, [](const Matrix4x4& a, const Matrix4x4& c) { return a * c; },
            [](const Matrix4x4& a, Vector4 v) { return a * v; })
        .Operator(Op::Eq, [](const Matrix4x4& a, const Matrix4x4& c) { return a == c; })
        .ToString(&MatrixText);
    AddElements(b, std::make_integer_sequence<int, 16>{});
}

// A box is stored as center and extents; size, min and max are derived. Setting size to (4, 2, 6)
// stores extents (2, 1, 3) and leaves the center alone. Setting min or max reads the opposite
// corner first and passes both to SetMinMax, so that corner is kept while center and extents are
// worked out again.
void OpenBounds(Bindings& bindings) {
    bindings.Value<Bounds>("Engine", "Bounds")
        .Constructor([] { return Bounds(); },
                     [](Vector3 center, Vector3 size) { return Bounds(center, size); })
        .Field("center", &Bounds::center)
        .Field("extents", &Bounds::extents)
        .Property("size", &Bounds::Size, [](Bounds& b, Vector3 size) { b.extents = size * 0.5f; })
        .Property("min", &Bounds::Min, [](Bounds& b, Vector3 min) { b.SetMinMax(min, b.Max()); })
        .Property("max", &Bounds::Max, [](Bounds& b, Vector3 max) { b.SetMinMax(b.Min(), max); })
        .Method("SetMinMax", &Bounds::SetMinMax)
        .Method("Encapsulate", &Bounds::Encapsulate,
                [](Bounds& b, const Bounds& other) {
                    // A box is added as two points, its opposite corners; with sides along the
                    // axes, a box that holds both corners holds all of the other one.
                    b.Encapsulate(other.Min());
                    b.Encapsulate(other.Max());
                })
        .Method("Contains", &Bounds::Contains)
        .Method("Intersects", &Bounds::Intersects)
        .Operator(Op::Eq, [](const Bounds& a,
                             const Bounds& b) { return a.center == b.center && a.extents == b.extents; })
        .ToString([](const Bounds& b) {
            // The text shows extents, which are half the size.
            return "Center: " + FloatsText("", {b.center.x, b.center.y, b.center.z}) +
                   ", Extents: " + FloatsText("", {b.extents.x, b.extents.y, b.extents.z});
        });
}

void OpenColor32(Bindings& bindings) {
    bindings.Value<Color32>("Engine", "Color32")
        .Constructor([] { return Color32(); },
                     [](uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return Color32(r, g, b, a); })
        .Field("r", &Color32::r)
        .Field("g", &Color32::g)
        .Field("b", &Color32::b)
        .Field("a", &Color32::a)
        .Operator(Op::Eq, [](const Color32& a, const Color32& b) { return a == b; })
        .ToString([](const Color32& c) {
            char text[48];
            // The byte channels are promoted to int when passed as variadic arguments, which is
            // what %d expects. The longest text, "RGBA(255, 255, 255, 255)", has 24 characters and
            // a terminator, so it fits the 48 bytes.
            std::snprintf(text, sizeof text, "RGBA(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
            return std::string(text);
        });
}

} // namespace

void OpenRenderValueBindings(Bindings& bindings) {
    OpenMatrix(bindings);
    OpenBounds(bindings);
    OpenColor32(bindings);
}

} // namespace engine::script
