// Engine.Rect: position and size, edges, containment and overlap. Main thread.
#include "engine/core/Math.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/CoreBindings.h"
#include "engine/script/bindings/ValueText.h"

namespace engine::script {

// Exposes Rect to scripts as a value type that is written through x, y, width and height. Edges,
// position, size and center are registered with a getter alone, so a script moves a rectangle
// through the four fields or builds one with MinMaxRect. Contains also accepts a Vector3 and drops
// its z: (2, 3, 9) is tested as (2, 3).
void OpenRectBinding(Bindings& bindings) {
    bindings.Value<Rect>("Engine", "Rect")
        .Constructor([] { return Rect(); },
                     [](float x, float y, float w, float h) { return Rect(x, y, w, h); })
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height)
        .Property("xMin", &Rect::xMin)
        .Property("yMin", &Rect::yMin)
        .Property("xMax", &Rect::xMax)
        .Property("yMax", &Rect::yMax)
        .Property("position", &Rect::Position)
        .Property("size", &Rect::Size)
        .Property("center", &Rect::Center)
        .Method("Contains", &Rect::Contains, [](const Rect& r, Vector3 p) { return r.Contains(Vector2(p)); })
        .Method("Overlaps", &Rect::Overlaps)
        .StaticMethod("MinMaxRect", &Rect::MinMaxRect)
        .Operator(Op::Eq, [](const Rect& a, const Rect& b) { return a == b; })
        .ToString([](const Rect& r) {
            // Prints width and height, not the far edges.
            return FloatsText("Rect", {r.x, r.y, r.width, r.height});
        });
}

} // namespace engine::script
