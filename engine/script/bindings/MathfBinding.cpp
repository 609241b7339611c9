// Engine.Mathf: the engine's scalar maths and constants. Main thread.
#include "engine/core/Math.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/CoreBindings.h"

#include <cmath>

namespace engine::script {

namespace {
// Rounding to the nearest integer, halves to even (the engine's rounding).
float RoundEven(float v) {
    // std::nearbyint follows the current floating-point rounding mode, and the default mode sends
    // halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. Code that changes
    // the rounding mode would change Round and RoundToInt with it. std::round would differ, taking
    // 2.5 to 3.
    return std::nearbyint(v);
}
} // namespace

// The standard functions are wrapped in lambdas because names such as std::fabs and std::sin are
// overloaded, so their plain address would be ambiguous. The float parameters select the overload.
// For Min and Max the lambda also returns a float by value, where std::min and std::max return a
// reference to one of their arguments.
void OpenMathfBinding(Bindings& bindings) {
    // The ToInt functions round first and convert second, so 2.5 gives 2 from FloorToInt, 3 from
    // CeilToInt and 2 from RoundToInt. Log with a base divides two natural logarithms: Log(8, 2)
    // is about 2.079 / 0.693, or 3. Atan2 takes y before x, so Atan2(1, 0) is about 1.571, a
    // quarter turn in radians.
    bindings.Static("Engine", "Mathf")
        .Constant("PI", Mathf::PI)
        .Constant("Deg2Rad", Mathf::Deg2Rad)
        .Constant("Rad2Deg", Mathf::Rad2Deg)
        .Constant("Epsilon", Mathf::Epsilon)
        .Constant("Infinity", Mathf::Infinity)
        .Constant("NegativeInfinity", -Mathf::Infinity)
        .StaticMethod("Abs", [](float v) { return std::fabs(v); })
        .StaticMethod("Min", [](float a, float b) { return std::min(a, b); })
        .StaticMethod("Max", [](float a, float b) { return std::max(a, b); })
        .StaticMethod("Sqrt", [](float v) { return std::sqrt(v); })
        .StaticMethod("Pow", [](float a, float b) { return std::pow(a, b); })
        .StaticMethod("Exp", [](float v) { return std::exp(v); })
        .StaticMethod(
            "Log", [](float v) { return std::log(v); },
            [](float v, float base) { return std::log(v) / std::log(base); })
        .StaticMethod("Log10", [](float v) { return std::log10(v); })
        .StaticMethod("Sin", [](float v) { return std::sin(v); })
        .StaticMethod("Cos", [](float v) { return std::cos(v); })
        .StaticMethod("Tan", [](float v) { return std::tan(v); })
        .StaticMethod("Asin", [](float v) { return std::asin(v); })
        .StaticMethod("Acos", [](float v) { return std::acos(v); })
        .StaticMethod("Atan", [](float v) { return std::atan(v); })
        .StaticMethod("Atan2", [](float y, float x) { return std::atan2(y, x); })
        .StaticMethod("Floor", [](float v) { return std::floor(v); })
        .StaticMethod("Ceil", [](float v) { return std::ceil(v); })
        .StaticMethod("Round", &RoundEven)
        .StaticMethod("FloorToInt", [](float v) { return NumberTo<int>(std::floor(v)); })
        .StaticMethod("CeilToInt", [](float v) { return NumberTo<int>(std::ceil(v)); })
        .StaticMethod("RoundToInt", [](float v) { return NumberTo<int>(RoundEven(v)); })
        .StaticMethod("Sign", &Mathf::Sign)
        .StaticMethod("Clamp", [](float v, float lo, float hi) { return Mathf::Clamp(v, lo, hi); })
        .StaticMethod("Clamp01", &Mathf::Clamp01)
        .StaticMethod("Lerp", &Mathf::Lerp)
        .StaticMethod("LerpUnclamped", &Mathf::LerpUnclamped)
        .StaticMethod("InverseLerp", &Mathf::InverseLerp)
        .StaticMethod("LerpAngle", &Mathf::LerpAngle)
        .StaticMethod("MoveTowards", &Mathf::MoveTowards)
        .StaticMethod("SmoothStep", &Mathf::SmoothStep)
        .StaticMethod("DeltaAngle", &Mathf::DeltaAngle)
        .StaticMethod("Repeat", &Mathf::Repeat)
        .StaticMethod("PingPong", &Mathf::PingPong)
        .StaticMethod("Approximately", &Mathf::Approximately)
        .StaticMethod("IsPowerOfTwo", &Mathf::IsPowerOfTwo)
        .StaticMethod("NextPowerOfTwo", &Mathf::NextPowerOfTwo);
}

} // namespace engine::script
