// Engine.Color: channels, the named colours, interpolation and arithmetic. Main thread.
#include "engine/core/Math.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/CoreBindings.h"
#include "engine/script/bindings/ValueText.h"

namespace engine::script {

// Registers the script-side Color as a value type, with its constructors, channels, named colours,
// interpolation and operators in one builder chain. The named colours are read through getters
// with no setter, so each read runs its lambda and yields a new Color. Cyan and magenta are built
// from literal channels here, while the others come from Color's own functions.
void OpenColorBinding(Bindings& bindings) {
    // Multiplication has three overloads, so a script may write colour * colour, colour * number
    // or number * colour. The last one swaps its operands and runs the same a * s. Division exists
    // only as colour / number. Both gray and grey call Color::Gray, so a change to one spelling
    // has to be made to the other.
    bindings.Value<Color>("Engine", "Color")
        .Constructor([] { return Color(); }, [](float r, float g, float b) { return Color(r, g, b); },
                     [](float r, float g, float b, float a) { return Color(r, g, b, a); })
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a)
        .StaticProperty("white", [] { return Color::White(); })
        .StaticProperty("black", [] { return Color::Black(); })
        .StaticProperty("clear", [] { return Color::Clear(); })
        .StaticProperty("red", [] { return Color::Red(); })
        .StaticProperty("green", [] { return Color::Green(); })
        .StaticProperty("blue", [] { return Color::Blue(); })
        .StaticProperty("yellow", [] { return Color::Yellow(); })
        .StaticProperty("cyan", [] { return Color(0, 1, 1, 1); })
        .StaticProperty("magenta", [] { return Color(1, 0, 1, 1); })
        .StaticProperty("gray", [] { return Color::Gray(); })
        .StaticProperty("grey", [] { return Color::Gray(); })
        .StaticMethod("Lerp", &Color::Lerp)
        .StaticMethod("LerpUnclamped", &Color::LerpUnclamped)
        .Operator(Op::Add, [](const Color& a, const Color& b) { return a + b; })
        .Operator(Op::Sub, [](const Color& a, const Color& b) { return a - b; })
        .Operator(
            Op::Mul, [](const Color& a, const Color& b) { return a * b; },
            [](const Color& a, float s) { return a * s; }, [](float s, const Color& a) { return a * s; })
        .Operator(Op::Div, [](const Color& a, float s) { return a / s; })
        .Operator(Op::Eq, [](const Color& a, const Color& b) { return a == b; })
        .ToString([](const Color& c) {
            // Channel order is fixed as r, g, b, a to match the RGBA label.
            return FloatsText("RGBA", {c.r, c.g, c.b, c.a});
        });
}

} // namespace engine::script
