// The script test fixture and the test classes' bindings.
#include "tests/engine/script/ScriptFixture.h"

#include "engine/audio/AudioTypes.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/ScriptTypes.h"
#include "engine/script/bindings/CoreBindings.h"
#include "engine/ui/UiTypes.h"

#include <lua.hpp>

using namespace engine;
using namespace engine::script;

namespace scripttest {

// The callback slot and the two events are left out here, since they are not plain data;
// TestBindings binds them by hand.
SHELL_DEFINE_TYPE(Gadget) {
    type.Field("speed", &Gadget::speed)
        .Field("count", &Gadget::count)
        .Field("label", &Gadget::label)
        .Field("flag", &Gadget::flag)
        .Field("stamp", &Gadget::stamp)
        .Field("offset", &Gadget::offset)
        .Field("target", &Gadget::target)
        .Field("values", &Gadget::values);
}

SHELL_DEFINE_TYPE(SubGadget) {
    type.Field("extra", &SubGadget::extra);
}

// The function-local static is built on the first call and then shared by the Lua state of each
// test. Handing it out as a pointer to const keeps one test from changing what the next one sees.
const std::shared_ptr<const Bindings>& TestBindings() {
    static const std::shared_ptr<const Bindings> bindings = [] {
        auto b = std::make_shared<Bindings>();
        // Compute checks the slot first because calling an empty std::function throws; -1 tells a
        // test that no callback is set. Each Pick overload returns the name of its own parameter
        // types, so the result shows which one the arguments selected. "tally" is a second script
        // name for the count member, which the type definition above also exposes as "count".
        b->Class<Gadget>("Test.Sub")
            .WriteOnlyProperty("compute",
                               [](Gadget& g, std::function<int(int)> fn) { g.compute = std::move(fn); })
            .Method("Compute", [](Gadget& g, int v) { return g.compute ? g.compute(v) : -1; })
            .Method(
                "Pick", [](Gadget&, int) { return std::string("int"); },
                [](Gadget&, std::string_view) { return std::string("string"); },
                [](Gadget&, const GameObject&) { return std::string("GameObject"); },
                [](Gadget&, Vector3, float) { return std::string("Vector3+number"); })
            .Method("AddMillis", [](Gadget&, int64_t a, int64_t b) { return a + b; })
            .Method("Fire", [](Gadget& g, int v) { g.changed.Invoke(v); })
            .Event("changed", [](Gadget& g) -> Event<int>& { return g.changed; })
            .Event("pinged", [](Gadget& g) -> Event<>& { return g.pinged; })
            .Field("tally", &Gadget::count) // a data member of an object, in place
            .StaticMethod("Twice", [](int v) { return 2 * v; })
            .Enum("Mode", {std::pair{"Off", 0}, std::pair{"On", 1}});
        b->Value<Pair>("Test.Sub.Gadget", "Pair")
            .Constructor([](int a, int c) {
                return Pair{a, c};
            })
            .Field("a", &Pair::a)
            .Field("b", &Pair::b);
        return std::shared_ptr<const Bindings>(std::move(b));
    }();
    return bindings;
}

const std::shared_ptr<const Bindings>& CoreBindings() {
    static const std::shared_ptr<const Bindings> bindings = [] {
        auto b = std::make_shared<Bindings>();
        OpenCoreBindings(*b);
        return std::shared_ptr<const Bindings>(std::move(b));
    }();
    return bindings;
}

// The types are registered before the bindings are installed. The checks are EXPECT and not ASSERT
// because a constructor cannot use the fatal form.
ScriptTest::ScriptTest() {
    RegisterRenderTypes();
    RegisterUiTypes();
    RegisterPhysicsTypes();
    RegisterAudioTypes();
    RegisterScriptTypes();
    RegisterType<Gadget>();
    RegisterType<SubGadget>();
    // The state gets the address of a member. loader is declared before lua in the class, so it is
    // destroyed after it and outlives the state.
    lua.SetLoader(&loader);
    EXPECT_TRUE(lua.Install(CoreBindings()).LogIfError());
    EXPECT_TRUE(lua.Install(TestBindings()).LogIfError());
}

ScriptResult ScriptTest::Try(const std::string& code) {
    // The leading "=" makes Lua show the chunk name as it stands, so messages begin with "test:"
    // and the line.
    return lua.DoString(code, "=test");
}

void ScriptTest::Run(const std::string& code) {
    ScriptResult r = Try(code);
    // A failed ASSERT leaves this helper but not the calling test, whose later lines still run.
    ASSERT_TRUE(r.Ok()) << r.Message() << "\n" << (r.Error() ? r.Error()->Traceback() : "");
}

std::string ScriptTest::Eval(const std::string& expression) {
    // Eval("1 + 1") runs "return tostring(1 + 1)" and leaves the one requested result on the
    // stack, where it is read and popped below.
    ScriptResult r = lua.DoString("return tostring(" + expression + ")", "=eval", 1);
    if (!r) {
        ADD_FAILURE() << expression << ": " << r.Message();
        return {};
    }
    // Copied before the pop, because Lua may free the string once it is off the stack.
    std::string value = lua_tostring(lua.L(), -1);
    lua_pop(lua.L(), 1);
    return value;
}

std::string ScriptTest::ErrorOf(const std::string& code) {
    ScriptResult r = Try(code);
    if (r) {
        ADD_FAILURE() << "expected an error from: " << code;
        return {};
    }
    return r.Message();
}

} // namespace scripttest
