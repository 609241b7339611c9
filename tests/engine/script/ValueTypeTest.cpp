// Value types: operators, members and statics of vectors, quaternions, colours and rects; copies
// versus fields written in place; Int64 arithmetic, comparisons, text and passing to C++.
#include "engine/core/GameObject.h"
#include "tests/engine/script/ScriptFixture.h"

#include <gmock/gmock.h>

using namespace engine;
using testing::HasSubstr;

namespace scripttest {

// Lua snippets run through the script fixture and their outcome is checked from C++. Eval hands
// back an expression's value as text, which the table tests compare in full with the expected
// string, while ErrorOf yields the message of a chunk that raises an error. Run executes whole
// chunks, either to assert inside Lua or to set up globals for later calls. The end of the Int64
// test shares one Gadget between both sides, so its calls to Run and Eval and its C++ writes must
// stay in order.
struct Case {
    const char* expression;
    const char* result;
};

TEST_F(ScriptTest, ValueTypeOperatorsAndMembers) {
    // Colour addition includes alpha and does not clamp: red plus blue has alpha 1 + 1 = 2.
    // Rect(2, 3, 10, 5) is position then size, so xMax is 2 + 10 = 12 and center.y is 3 + 5 / 2 =
    // 5.5. MinMaxRect(1, 1, 3, 4) takes corners but prints the size, 3 - 1 = 2 by 4 - 1 = 3. The
    // rotated vector is formatted to three decimals to hide rounding in the quaternion maths.
    const Case cases[] = {
        {"Engine.Vector3(1, 2, 3) + Engine.Vector3(1, 1, 1)", "(2.00, 3.00, 4.00)"},
        {"Engine.Vector3(1, 2, 3) - Engine.Vector3.one", "(0.00, 1.00, 2.00)"},
        {"Engine.Vector3(1, 2, 3) * 2", "(2.00, 4.00, 6.00)"},
        {"2 * Engine.Vector3(1, 2, 3)", "(2.00, 4.00, 6.00)"},
        {"Engine.Vector3(2, 4, 6) / 2", "(1.00, 2.00, 3.00)"},
        {"-Engine.Vector3(1, 2, 3)", "(-1.00, -2.00, -3.00)"},
        {"Engine.Vector3(1, 2, 3) == Engine.Vector3.New(1, 2, 3)", "true"},
        {"Engine.Vector3(1, 2, 3) ~= Engine.Vector3(1, 2, 4)", "true"},
        {"Engine.Vector3(3, 4, 0).magnitude", "5"},
        {"Engine.Vector3(0, 0, 2).normalized", "(0.00, 0.00, 1.00)"},
        {"Engine.Vector3.Dot(Engine.Vector3.right, Engine.Vector3.up)", "0"},
        {"Engine.Vector3.Cross(Engine.Vector3.right, Engine.Vector3.up)", "(0.00, 0.00, 1.00)"},
        {"Engine.Vector3.Distance(Engine.Vector3.zero, Engine.Vector3(0, 3, 4))", "5"},
        {"Engine.Vector3.Lerp(Engine.Vector3.zero, Engine.Vector3(10, 0, 0), 0.5)", "(5.00, 0.00, 0.00)"},
        {"Engine.Vector2(1, 2) + Engine.Vector2.one", "(2.00, 3.00)"},
        {"Engine.Vector2(3, 4).sqrMagnitude", "25"},
        {"Engine.Vector4(1, 2, 3, 4) * 2", "(2.00, 4.00, 6.00, 8.00)"},
        {"string.format('%.3f', (Engine.Quaternion.Euler(0, 90, 0) * Engine.Vector3.forward).x)", "1.000"},
        {"Engine.Quaternion.identity * Engine.Quaternion.identity == Engine.Quaternion.identity", "true"},
        {"Engine.Color.red + Engine.Color.blue", "RGBA(1.00, 0.00, 1.00, 2.00)"},
        {"Engine.Color(1, 0.5, 0) * 2", "RGBA(2.00, 1.00, 0.00, 2.00)"},
        {"Engine.Color.white == Engine.Color(1, 1, 1, 1)", "true"},
        {"Engine.Rect(0, 0, 10, 5):Contains(Engine.Vector2(5, 2))", "true"},
        {"Engine.Rect(0, 0, 10, 5):Contains(Engine.Vector3(11, 2, 0))", "false"},
        {"Engine.Rect(2, 3, 10, 5).xMax .. ',' .. Engine.Rect(2, 3, 10, 5).center.y", "12,5.5"},
        {"Engine.Rect.MinMaxRect(1, 1, 3, 4)", "Rect(1.00, 1.00, 2.00, 3.00)"},
    };
    // The rows share one assertion, so the expression is streamed to tell which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.result) << c.expression;
}

TEST_F(ScriptTest, ValueTypesAreCopiesWhoseFieldsChangeInPlace) {
    // Normalize changes v itself: the length of (3, 0, 4) is 5, giving 0.6 and 0.8 within
    // rounding. Writing p.x touches only the script's copy, and the transform moves once p is
    // assigned back.
    Run(R"(
        local a = Engine.Vector3.zero
        a.x = 5
        assert(Engine.Vector3.zero.x == 0, 'static members are fresh values')
        local v = Engine.Vector3(3, 0, 4)
        v:Normalize()
        assert(math.abs(v.x - 0.6) < 1e-6 and math.abs(v.z - 0.8) < 1e-6)
        local t = Engine.GameObject('a').transform
        local p = t.position
        p.x = 9
        assert(t.position.x == 0, 'a property returns a copy')
        t.position = p
        assert(t.position.x == 9)
        local c = Engine.Color.red
        c.a = 0.5
        assert(c == Engine.Color(1, 0, 0, 0.5))
    )");
}

TEST_F(ScriptTest, Int64ArithmeticComparisonsAndText) {
    // Division truncates toward zero and the remainder takes the sign of the dividend, so -7 / 2
    // is -3 and -7 % 3 is -1, where Lua's own numbers would floor to -4 and 2. Results past the
    // range wrap, including MinValue / -1. Equals and Compare accept a plain number, unlike the ==
    // operator.
    const Case cases[] = {
        {"Int64('9007199254740993')", "9007199254740993"}, // not representable as a Lua number
        {"Int64(2^40) * 1024", "1125899906842624"},
        {"Int64('9007199254740993') - 1", "9007199254740992"},
        {"10 - Int64(3)", "7"},
        {"Int64(7) / 2", "3"},
        {"Int64(-7) / 2", "-3"},
        {"Int64(-7) % 3", "-1"},
        {"-Int64(5)", "-5"},
        {"Int64.MaxValue + 1", "-9223372036854775808"},
        {"Int64.MinValue / -1", "-9223372036854775808"},
        {"Int64(1) < Int64(2)", "true"},
        {"Int64(2) <= Int64(2)", "true"},
        {"Int64(3) > Int64(4)", "false"},
        {"Int64(3) == Int64(3)", "true"},
        {"Int64(3) == 3", "false"}, // Lua compares a userdata and a number as different
        {"Int64.Compare(Int64(5), 4)", "1"},
        {"Int64(5):Equals(5)", "true"},
        {"Int64(5):ToNumber() + 1", "6"},
        {"'t=' .. Int64(12)", "t=12"},
        {"Int64(12) .. 'ms'", "12ms"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.result) << c.expression;
    // Integer division by zero has no result to return, so both operators must raise a script
    // error; they share one message.
    EXPECT_THAT(ErrorOf("return Int64(1) / 0"), HasSubstr("attempt to divide an Int64 by zero"));
    EXPECT_THAT(ErrorOf("return Int64(1) % 0"), HasSubstr("attempt to divide an Int64 by zero"));
    // A valid leading number is not enough: trailing characters reject the whole text.
    EXPECT_THAT(ErrorOf("return Int64('12x')"), HasSubstr("invalid Int64 text '12x'"));

    auto* gadget = GameObject::Create("g")->AddComponent<Gadget>();
    // g is a global because each later Run and Eval is a separate chunk and could not see a local.
    Run("g = Engine.GameObject.Find('g'):GetComponent('Gadget')");
    EXPECT_EQ(Eval("g:AddMillis(Int64('1700000000000'), 5)"), "1700000000005");
    Run("g.stamp = Int64('123456789012345')");
    EXPECT_EQ(gadget->stamp, 123456789012345);
    // 2^62 + 1 needs 63 significant bits, more than the 53 of a double, so a detour through a Lua
    // number would lose the final 1. The shift starts from int64_t because shifting a 32-bit int
    // by 62 is undefined.
    gadget->stamp = (int64_t{1} << 62) + 1;
    EXPECT_EQ(Eval("g.stamp"), "4611686018427387905");
    // A value read from a C++ field shares its metatable with one made in script, so the same
    // operators apply to both.
    EXPECT_EQ(Eval("getmetatable(g.stamp) == getmetatable(Int64(0))"), "true");
}

} // namespace scripttest
