// The builtin class Int64: 64-bit integers as boxed values (time stamps in milliseconds and other
// values a Lua number cannot hold exactly), with wrapping arithmetic, comparisons and text. Every
// state has it, as the global Int64. Main thread.
#include "engine/script/Builtins.h"
#include "engine/script/ClassBuilder.h"

#include <charconv>
#include <memory>

namespace engine::script {

namespace {

// Since C++20 this conversion is modulo 2^64, so an unsigned sum past INT64_MAX comes back
// negative: MaxValue + 1 gives MinValue.
Int64Value Wrap(uint64_t v) {
    return {static_cast<int64_t>(v)};
}
uint64_t U(int64_t v) {
    return static_cast<uint64_t>(v);
}

// Accepts decimal digits with an optional leading minus and nothing else. Empty text, a leading
// space or plus, and a value out of range set error; "12x" parses as 12 but stops short of the
// end, so the second test rejects it.
int64_t Parse(std::string_view text) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw ScriptError("invalid Int64 text '" + std::string(text) + "'");
    return value;
}

void CheckDivisor(int64_t b) {
    if (b == 0)
        throw ScriptError("attempt to divide an Int64 by zero");
}

// Operands declared int64_t accept a boxed Int64 or a plain number, which is truncated toward
// zero, so v + 1.9 adds 1. Lua does not call the equality operator for a userdata and a number, so
// scripts compare those with Equals. ToNumber rounds magnitudes beyond 2^53 that a double cannot
// hold, while the text forms stay exact.
void DeclareInt64(Bindings& b) {
    b.Value<Int64Value>("", "Int64")
        .Constructor([]() { return Int64Value{0}; }, [](int64_t v) { return Int64Value{v}; },
                     [](std::string_view text) { return Int64Value{Parse(text)}; })
        .StaticMethod("Parse", [](std::string_view text) { return Int64Value{Parse(text)}; })
        .StaticProperty("MaxValue", [] { return Int64Value{INT64_MAX}; })
        .StaticProperty("MinValue", [] { return Int64Value{INT64_MIN}; })
        .Method("ToNumber", [](const Int64Value& v) { return static_cast<double>(v.value); })
        .Method("ToString", [](const Int64Value& v) { return std::to_string(v.value); })
        .Method("Equals", [](const Int64Value& v, int64_t other) { return v.value == other; })
        .StaticMethod("Compare", [](int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); })
        .Operator(Op::Add, [](int64_t a, int64_t b) { return Wrap(U(a) + U(b)); })
        .Operator(Op::Sub, [](int64_t a, int64_t b) { return Wrap(U(a) - U(b)); })
        .Operator(Op::Mul, [](int64_t a, int64_t b) { return Wrap(U(a) * U(b)); })
        .Operator(Op::Div,
                  [](int64_t a, int64_t b) {
                      CheckDivisor(b);
                      // MinValue / -1 does not fit in int64_t and is undefined in C++, so division
                      // by -1 negates in unsigned arithmetic and wraps back to MinValue. Other
                      // quotients truncate toward zero: -7 / 2 gives -3.
                      return b == -1 ? Wrap(0 - U(a)) : Int64Value{a / b};
                  })
        .Operator(Op::Mod,
                  [](int64_t a, int64_t b) {
                      CheckDivisor(b);
                      // The remainder by -1 is 0 for every dividend, and answering it here avoids
                      // the same overflow. The sign follows the dividend: -7 % 2 gives -1, where
                      // Lua's own % on numbers gives 1.
                      return b == -1 ? Int64Value{0} : Int64Value{a % b};
                  })
        .Operator(Op::Unm, [](int64_t a) { return Wrap(0 - U(a)); })
        .Operator(Op::Eq, [](int64_t a, int64_t b) { return a == b; })
        .Operator(Op::Lt, [](int64_t a, int64_t b) { return a < b; })
        .Operator(Op::Le, [](int64_t a, int64_t b) { return a <= b; })
        .Operator(
            Op::Concat,
            [](const Int64Value& a, std::string_view b) { return std::to_string(a.value) + std::string(b); },
            [](std::string_view a, const Int64Value& b) { return std::string(a) + std::to_string(b.value); })
        .ToString([](const Int64Value& v) { return std::to_string(v.value); });
}

} // namespace

const std::shared_ptr<const Bindings>& BuiltinBindings() {
    // Built on the first call and then shared by every state; const, because each LuaState
    // installs from this same object.
    static const std::shared_ptr<const Bindings> builtins = [] {
        auto b = std::make_shared<Bindings>();
        DeclareInt64(*b);
        return std::shared_ptr<const Bindings>(std::move(b));
    }();
    return builtins;
}

} // namespace engine::script
