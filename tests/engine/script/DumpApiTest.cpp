// The API reference generated from the registrations.
#include "engine/script/ClassBuilder.h"
#include "tests/engine/script/ScriptFixture.h"

#include <gmock/gmock.h>

using namespace engine::script;
using testing::HasSubstr;

namespace scripttest {

TEST_F(ScriptTest, DumpApiListsEveryBoundClassWithItsMembers) {
    std::string api = lua.DumpApi();
    // The line breaks around each entry make it match whole lines, so the indentation is checked
    // too: two spaces for a type in its namespace and four for a member. A nested enum such as
    // Mode is listed inside its class, while the nested value type Pair gets a namespace entry
    // named after the class.
    for (const char* line : {
             "\nnamespace Engine\n",
             "\n  class Transform : Engine.Component\n",
             "\n    method SetParent(Transform?)\n",
             "\n    method SetParent(Transform?, boolean)\n",
             "\n    property position: Vector3 { get; set; }\n",
             "\n    property childCount: number { get; }\n",
             "\n    static method Find(string) -> GameObject?\n",
             "\n  class GameObject : Engine.Object\n",
             "\n    constructor New(string) -> GameObject?\n",
             "\n  value Vector3\n",
             "\n    constructor New(number, number, number) -> Vector3\n",
             "\n    operator __add(Vector3, Vector3) -> Vector3\n",
             "\n    static property zero: Vector3 { get; }\n",
             "\n  static class Time\n",
             "\n    static property timeScale: number { get; set; }\n",
             "\n  enum Space { World = 0, Self = 1 }\n",
             "\n    static event sceneLoaded(Scene, LoadSceneMode)\n",
             "\nnamespace Test.Sub\n",
             "\n  class Gadget : Engine.Behaviour\n",
             "\n    property speed: number { get; set; } (reflected)\n",
             "\n    property target: GameObject? { get; set; } (reflected)\n",
             "\n    property values: number[] { get; set; } (reflected)\n",
             "\n    property compute: function { set; }\n",
             "\n    method Pick(Vector3, number) -> string\n",
             "\n    event changed(number)\n",
             "\n    static method Twice(number) -> number\n",
             "\n    enum Mode { Off = 0, On = 1 }\n",
             "\nnamespace Test.Sub.Gadget\n  value Pair\n",
             "\nnamespace _G\n  value Int64\n",
         })
        EXPECT_THAT(api, HasSubstr(line));

    // The free function describes a set of bindings directly, without installing it in a Lua
    // state. The expected text is one unbroken piece, so nothing may stand between the namespace,
    // the class and its method.
    Bindings extra;
    extra.Static("Extra.Deep", "Probe").StaticMethod("Ping", [] { return 1; });
    EXPECT_THAT(
        DumpApi(extra),
        HasSubstr("\nnamespace Extra.Deep\n  static class Probe\n    static method Ping() -> number\n"));

    // A class extended by a later declaration lists the members of both, once.
    auto first = std::make_shared<Bindings>();
    first->Static("Extra", "Twice").StaticMethod("One", [] { return 1; });
    auto second = std::make_shared<Bindings>();
    second->Static("Extra", "Twice").StaticMethod("Two", [] { return 2; });
    // Both sets declare the same class with a different method each. The dump merges them in the
    // order given, so One comes before Two.
    std::string both = DumpApi({first, second});
    EXPECT_THAT(
        both,
        HasSubstr(
            "  static class Twice\n    static method One() -> number\n    static method Two() -> number\n"));
    // The first and the last occurrence being at the same position means that the class heading
    // appears once. A second heading would move the last one further down.
    EXPECT_EQ(both.find("static class Twice"), both.rfind("static class Twice"));
}

} // namespace scripttest
