// Class bindings: overload choice by argument types and the error for a wrong combination,
// property errors, static members, nested enums and types, dotted namespaces, and calling instance
// methods through the class table.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/script/ClassBuilder.h"
#include "tests/engine/script/ScriptFixture.h"

#include <gmock/gmock.h>

using namespace engine;
using testing::HasSubstr;
using testing::StartsWith;

namespace scripttest {

// Fixture whose constructor leaves two Lua globals for the tests: go, a game object named 'host',
// and g, the Gadget component added to it. They are globals because a chunk's locals end with the
// chunk, and the tests go on to run many separate chunks against the same pair.
class BindingTest : public ScriptTest {
protected:
    BindingTest() { Run("go = Engine.GameObject('host'); g = go:AddComponent(Test.Sub.Gadget)"); }
};

// The same Lua name must reach different C++ functions by argument count and type. Pick returns
// the name of the overload that ran, so the result string shows the choice: a plain number and an
// Int64 both land on "int", and a Vector3 needs the number after it to reach "Vector3+number".
// Calling a class table and calling its New both construct a value.
TEST_F(BindingTest, OverloadsArePickedByTheLuaArgumentTypes) {
    struct Case {
        const char* expression;
        const char* result;
    } cases[] = {
        {"g:Pick(1)", "int"},
        {"g:Pick(Int64('5'))", "int"},
        {"g:Pick('text')", "string"},
        {"g:Pick(go)", "GameObject"},
        {"g:Pick(Engine.Vector3.one, 2)", "Vector3+number"},
        {"Engine.Vector3(1, 2)", "(1.00, 2.00, 0.00)"},
        {"Engine.Vector3.New(1, 2, 3)", "(1.00, 2.00, 3.00)"},
        {"Engine.Vector3()", "(0.00, 0.00, 0.00)"},
        {"Engine.Quaternion.Euler(Engine.Vector3(0, 0, 0)) == Engine.Quaternion.Euler(0, 0, 0)", "true"},
        {"Engine.Mathf.Log(8, 2)", "3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.result) << c.expression;

    GameObject* child = GameObject::Create("child");
    child->transform().SetLocalPosition({5, 0, 0});
    // The child is a root at x = 5 and the new parent stands at x = 10. SetParent with one
    // argument keeps the world position, so the local x becomes 5 - 10 = -5.
    Run("go.transform.position = Engine.Vector3(10, 0, 0)");
    Run("local c = Engine.GameObject.Find('child').transform; c:SetParent(go.transform)");
    EXPECT_FLOAT_EQ(child->transform().LocalPosition().x, -5); // world position kept
    // Detaching first brings the child back to local x = 5, since its world position is kept. The
    // overload with false then leaves that local value alone, and the world x becomes 10 + 5 = 15.
    // Without the detach the child would already have this parent and a local x of -5.
    Run("local c = Engine.GameObject.Find('child').transform; c:SetParent(nil); c:SetParent(go.transform, "
        "false)");
    EXPECT_FLOAT_EQ(child->transform().Position().x, 15); // local position kept
}

// When no overload fits, the error lists the types that were passed and then the signatures that
// would have been accepted. The receiver counts as the first argument, so g:Pick() reports
// (Gadget), while g.Pick(1), called with a dot, reports (number).
TEST_F(BindingTest, AWrongCombinationRaisesInvalidArguments) {
    std::string e = ErrorOf("g:Pick({})");
    // StartsWith pins the beginning of the message: the chunk name and line must come before the
    // text, so that the error points at the calling script line.
    EXPECT_THAT(
        e, StartsWith("test:1: invalid arguments to method: Gadget.Pick; got (Gadget, table), expected "));
    EXPECT_THAT(e, HasSubstr("(Gadget, number) -> string or (Gadget, string) -> string"));
    EXPECT_THAT(e, HasSubstr("(Gadget, Vector3, number) -> string"));
    // The last three cases pass arguments of acceptable types, so overload choice succeeds and the
    // error comes from the value itself: an unknown type name, a type that is not a component, and
    // a child index on a transform without children.
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"g:Pick(1, 2, 3)", "invalid arguments to method: Gadget.Pick; got (Gadget, number, number, number)"},
        {"g:Pick()", "invalid arguments to method: Gadget.Pick; got (Gadget)"},
        {"g.Pick(1)", "invalid arguments to method: Gadget.Pick; got (number)"},
        {"Engine.Vector3(1, 'x', 3)",
         "invalid arguments to method: Vector3.New; got (number, string, number)"},
        {"go.transform:SetParent(go)",
         "invalid arguments to method: Transform.SetParent; got (Transform, GameObject)"},
        {"local v = Engine.Vector3.one * Engine.Vector3.one", "invalid arguments to method: Vector3.__mul"},
        {"go:AddComponent('NoSuchType')", "AddComponent: unknown component type 'NoSuchType'"},
        {"go:AddComponent('GameObject')", "AddComponent: 'GameObject' is not a component type"},
        {"go.transform:GetChild(3)", "Transform child out of bounds"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(ErrorOf(c.code), HasSubstr(c.message)) << c.code;
}

// A property access can fail because the name is missing, the direction is not allowed, or the
// value has the wrong type, and each has its own wording. Reflected fields such as speed say what
// was expected, whereas the declared property position lists the argument types it got. In
// g.values = {1, 'x'} the reported element 2 is a Lua index, counted from 1.
TEST_F(BindingTest, PropertyErrorsNameTheMember) {
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"local x = g.nothing", "test:1: field or property 'nothing' does not exist on 'Gadget'"},
        {"g.nothing = 1", "test:1: field or property 'nothing' does not exist on 'Gadget'"},
        {"g.gameObject = go", "test:1: property 'Gadget.gameObject' is read-only"},
        {"local f = g.compute", "test:1: property 'Gadget.compute' is write-only"},
        {"go.transform.position = 5",
         "invalid value for property: Transform.position; got (Transform, number)"},
        {"g.speed = 'fast'", "invalid value for property: Gadget.speed; expected number, got string"},
        {"g.target = g", "invalid value for property: Gadget.target; expected GameObject, got Gadget"},
        {"g.values = {1, 'x'}", "invalid value for property: Gadget.values; element 2 is not a number"},
        {"local x = Engine.Vector3.nope", "test:1: static member 'nope' does not exist on 'Engine.Vector3'"},
        {"local v = Engine.Vector3.one; v.w = 1", "field or property 'w' does not exist on 'Vector3'"},
    };
    // A substring match is used because part of the table leaves out the "test:1:" prefix and
    // checks the message body alone.
    for (const Case& c : cases)
        EXPECT_THAT(ErrorOf(c.code), HasSubstr(c.message)) << c.code;
}

// The interpreter's __index (a C function over a member table) and the compiler's (a Lua function)
// give the same values and the same errors, at the indexing line, for every kind of member.
TEST_F(BindingTest, MembersReadAlikeWithTheCompilerOnAndOff) {
    // The order of the cases matters. The one that calls DestroyImmediate must run before the
    // three that read doomedGadget afterwards, since those expect the object to be gone. The last
    // of them also shows that the destroyed check wins over the name lookup: 'nothing' does not
    // exist on Gadget, yet the error speaks of the destroyed object.
    struct Case {
        const char* code;
        const char* outcome; // the value returned, or the error
    } cases[] = {
        {"return g.speed", "1.5"},                          // reflected field
        {"return go.transform.childCount", "0"},            // declared property
        {"return Engine.Vector3(1, 2, 3).y", "2"},          // field of a value type
        {"return tostring(g.changed)", "event changed"},    // event
        {"return type(go.transform.GetChild)", "function"}, // method
        {"return g.gameObject.name", "host"},               // inherited property
        {"return g.nothing", "test:1: field or property 'nothing' does not exist on 'Gadget'"},
        {"return g[1]", "test:1: field or property '1' does not exist on 'Gadget'"},
        {"return g[true]", "test:1: field or property 'boolean' does not exist on 'Gadget'"},
        {"return g.compute", "test:1: property 'Gadget.compute' is write-only"},
        {"return getmetatable(g).__index(go, 'speed')",
         "test:1: invalid object for property: Gadget.speed; got GameObject"},
        {"return getmetatable(go.transform).__index(go, 'childCount')",
         "test:1: invalid object for property: Transform.childCount; got (GameObject), expected (Transform) "
         "-> "
         "number"},
        {"Engine.Object.DestroyImmediate(doomed) return doomedGadget.speed",
         "test:1: The object of type 'Gadget' has been destroyed but you are still trying to access it."},
        {"return doomedGadget.tally",
         "test:1: The object of type 'Gadget' has been destroyed but you are still trying to access it."},
        {"return doomedGadget.gameObject",
         "test:1: The object of type 'Gadget' has been destroyed but you are still trying to access it."},
        {"return doomedGadget.nothing",
         "test:1: The object of type 'Gadget' has been destroyed but you are still trying to access it."},
    };
    for (const char* mode : {"jit.on()", "jit.off()"}) {
        Run(mode);
        // The pair is created again for each mode because the cases destroy it. Without this the
        // second pass would start with a dead object.
        Run("doomed = Engine.GameObject('doomed'); doomedGadget = doomed:AddComponent(Test.Sub.Gadget)");
        for (const Case& c : cases) {
            engine::script::ScriptResult result =
                Try(std::string("result = (function() ") + c.code + " end)()");
            // A success is turned into text by evaluating the global that the chunk just set, and
            // a failure by taking its message, so both kinds of outcome fit one string comparison.
            std::string outcome = result ? Eval("result") : result.Message();
            EXPECT_EQ(outcome, c.outcome) << mode << " " << c.code;
        }
    }
    Run("jit.on()");
}

// The metatables hold the interpreter's __index exactly while the compiler is off, whoever turns it
// off (a script, the watchdog), and classes made meanwhile get it too.
TEST_F(BindingTest, TheIndexFollowsTheCompiler) {
    // Reads the 'what' field of debug.getinfo, which is "Lua" for a function written in Lua and
    // "C" for a C function. The metatable is fetched anew on every call, so a replaced __index is
    // noticed.
    auto indexKind = [&] { return Eval("debug.getinfo(getmetatable(g).__index, 'S').what"); };
    EXPECT_EQ(indexKind(), "Lua");
    Run("jit.off()");
    EXPECT_EQ(indexKind(), "C");
    Run("jit.on()");
    EXPECT_EQ(indexKind(), "Lua");
    // Starting the watchdog has the same effect on the metatables as jit.off(), although no script
    // asked for it.
    lua.SetWatchdog(5);
    EXPECT_EQ(indexKind(), "C");
    EXPECT_EQ(Eval("go:AddComponent('SubGadget').extra"), "7"); // an implicit class made while off
    EXPECT_EQ(Eval("debug.getinfo(getmetatable(go:GetComponent('SubGadget')).__index, 'S').what"), "C");
    lua.SetWatchdog(0);
    EXPECT_EQ(indexKind(), "C"); // the compiler stays off until a script turns it on
    Run("jit.on()");
    EXPECT_EQ(indexKind(), "Lua");
    // SubGadget's table was made while the compiler was off. Reading speed through it after the
    // switch back checks that such a late class still resolves the members it shares with Gadget.
    EXPECT_EQ(Eval("go:GetComponent('SubGadget').speed"), "1.5");
}

// Everything here is reached through class and namespace tables instead of an object. Enum members
// read as plain numbers, and an instance method taken from its class needs the object passed as
// the first argument.
TEST_F(BindingTest, StaticMembersEnumsAndNestedTables) {
    // The Round case pins ties going to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Rounding
    // halves upwards would give 3 and 4.
    struct Case {
        const char* expression;
        const char* result;
    } cases[] = {
        {"Test.Sub.Gadget.Twice(21)", "42"},
        {"Test.Sub.Gadget.Mode.On", "1"},
        {"Test.Sub.Gadget.Pair(1, 2).b", "2"}, // a value type nested in a class table
        {"Engine.Space.Self", "1"},
        {"Engine.LoadSceneMode.Additive", "1"},
        {"Engine.Mathf.PI > 3.14 and Engine.Mathf.PI < 3.15", "true"},
        {"Engine.Mathf.Round(2.5) .. ',' .. Engine.Mathf.Round(3.5)", "2,4"},
        {"Engine.Vector3", "class Engine.Vector3"},
        {"Engine.Transform.Find(go.transform, 'nothing') == nil",
         "true"}, // instance method through the class
        {"Engine.GameObject.GetInstanceID(go) == go:GetInstanceID()", "true"},
        {"Engine.Time.timeScale", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.result) << c.expression;

    // Static properties write straight through to the engine, so the new values are read back from
    // C++ and not from Lua.
    Run("Engine.Time.timeScale = 0.5");
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
    Run("Engine.Application.targetFrameRate = 30");
    EXPECT_EQ(world->TargetFrameRate(), 30);
    // The time scale of 0.5 is still in force here, so a reading of 0.100 shows that
    // unscaledDeltaTime ignores it. This is the first frame the test runs, hence a frameCount of
    // 1.
    Frame(0.1);
    EXPECT_EQ(Eval("string.format('%.3f %d', Engine.Time.unscaledDeltaTime, Engine.Time.frameCount)"),
              "0.100 1");
}

// Installs a second set of bindings after g and go.transform already exist in Lua. Methods added
// to Component must then be found on those existing objects, through both Gadget and Transform.
TEST_F(BindingTest, AnExtensionOfABoundClassReachesItsDerivedClasses) {
    auto extension = std::make_shared<script::Bindings>();
    // The lambda takes the base type, yet Type() gives the actual type of the object, which is why
    // the same method answers "host/Gadget" and "host/Transform".
    extension->Class<Component>("Engine")
        .Method("Describe", [](const Component& c) { return c.Name() + "/" + c.Type().name; })
        .StaticMethod("Kind", [] { return std::string("component"); });
    ASSERT_TRUE(lua.Install(extension));
    EXPECT_EQ(Eval("g:Describe() .. ' ' .. go.transform:Describe()"), "host/Gadget host/Transform");
    EXPECT_EQ(Eval("Test.Sub.Gadget.Kind()"), "component"); // static members are inherited
    // A field that worked before the extension must still resolve after the class was added to.
    EXPECT_EQ(Eval("g.speed"), "1.5");

    // Naming a static class like an existing object class is a conflict, not an extension. Install
    // reports it in its result, which the test reads directly.
    auto clash = std::make_shared<script::Bindings>();
    clash->Static("Engine", "Transform");
    EXPECT_THAT(lua.Install(clash).Message(),
                HasSubstr("the class 'Engine.Transform' is already bound to another type"));
}

// DestroyImmediate and Instantiate are also reachable as Engine.Object members, and here they are
// called through Engine.GameObject. The copy's name gets "(Clone)" appended.
TEST_F(BindingTest, StaticMembersOfBaseClassesAreReachedThroughDerivedOnes) {
    Run("local victim = Engine.GameObject('victim'); Engine.GameObject.DestroyImmediate(victim); "
        "assert(IsNull(victim))");
    Run("local copy = Engine.GameObject.Instantiate(go); assert(copy.name == 'host(Clone)')");
}

TEST_F(BindingTest, TransformHierarchyAndPose) {
    // With root at (1, 2, 3) and scale 2, the local point (1, 0, 0) becomes (2, 0, 0) and then (3,
    // 2, 3) in world space, and the inverse leads back to (1, 0, 0). These checks come before the
    // rotation, which would change the result. rawequal demands the very same userdata, and the
    // angle gets a tolerance because it is computed in floating point.
    Run(R"(
        local root = Engine.GameObject('root').transform
        local child = Engine.GameObject('child').transform
        child:SetParent(root)
        assert(root.childCount == 1 and rawequal(root:GetChild(0), child))
        assert(rawequal(root:Find('child'), child) and rawequal(child.parent, root))
        root.position = Engine.Vector3(1, 2, 3)
        root.localScale = Engine.Vector3(2, 2, 2)
        child.localPosition = Engine.Vector3(1, 0, 0)
        assert(child.position == Engine.Vector3(3, 2, 3))
        assert(root:TransformPoint(1, 0, 0) == Engine.Vector3(3, 2, 3))
        assert(root:InverseTransformPoint(Engine.Vector3(3, 2, 3)) == Engine.Vector3(1, 0, 0))
        root.eulerAngles = Engine.Vector3(0, 90, 0)
        assert(math.abs(root.eulerAngles.y - 90) < 1e-3)
        child:SetLocalPosition(0, 1, 0)
        assert(child.localPosition == Engine.Vector3.up)
        child.parent = nil
        assert(root.childCount == 0 and child.parent == nil)
    )");
}

// The first argument may be any value and is turned into text: the game object logs as "host
// (GameObject)" and nil as "nil". LogError also accepts an object after the message, even when the
// message itself is nil.
TEST_F(BindingTest, DebugLogsAnyValueAtItsLevel) {
    Run("Engine.Debug.Log('hello'); Engine.Debug.LogWarning(go); Engine.Debug.LogError(nil, go)");
    EXPECT_EQ(log.Count(LogType::Log, "hello"), 1);
    EXPECT_EQ(log.Count(LogType::Warning, "host (GameObject)"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "nil"), 1);
}

} // namespace scripttest
