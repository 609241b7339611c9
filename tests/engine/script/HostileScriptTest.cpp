// Scripts from downloaded bundles that attack the host: the library cuts, re-entry through host
// code past the depth limit, calls that never return (the watchdog), a listener destroying its
// sender, string.rep past its limit, object chains deeper than the C stack, and settings that would
// make a frame or an allocation endless.
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/script/Bindings.h"
#include "engine/script/Sandbox.h"
#include "engine/script/bindings/RenderBindings.h"
#include "engine/script/bindings/TweenBindings.h"
#include "engine/script/bindings/UiBindings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "tests/engine/script/ScriptFixture.h"

#include <gmock/gmock.h>

using namespace engine;
using testing::HasSubstr;

namespace scripttest {
namespace {

// Builds the render, tween and UI bindings on first use and hands the same set to every later
// caller. The pointer is to a const object, so a test cannot alter what the next one installs.
const std::shared_ptr<const script::Bindings>& UiAndRenderBindings() {
    static const std::shared_ptr<const script::Bindings> bindings = [] {
        auto b = std::make_shared<script::Bindings>();
        script::OpenRenderBindings(*b);
        script::OpenTweenBindings(*b);
        script::OpenUiBindings(*b);
        return std::shared_ptr<const script::Bindings>(std::move(b));
    }();
    return bindings;
}

// Adds the UI and render classes to the base fixture's state. The check is an EXPECT because the
// ASSERT macros return from the function and cannot be used in a constructor.
class HostileScriptTest : public ScriptTest {
protected:
    HostileScriptTest() { EXPECT_TRUE(lua.Install(UiAndRenderBindings()).LogIfError()); }
};

TEST_F(HostileScriptTest, ScriptsReachNeitherProcessesNorTheDebugRegistry) {
    struct Case {
        const char* expression;
        const char* value;
    } cases[] = {
        {"debug.getregistry", "nil"},
        {"debug.sethook", "nil"},
        {"debug.setupvalue", "nil"},
        {"debug.getlocal", "nil"},
        {"package.loaded.debug.getregistry", "nil"},
        {"type(debug.traceback)", "function"},
        {"type(debug.getinfo)", "function"},
        {"os.execute", "nil"},
        {"os.exit", "nil"},
        {"io.popen", "nil"},
        {"type(io.open)", "function"},
        {"type(io.lines)", "function"},
        {"type(os.time)", "function"},
        {"type(os.remove)", "function"},
        {"type(os.getenv)", "function"},
        {"debug.getinfo(1, 'S').short_src", "eval"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
}

// The size is worked out from the count, the string and the separator: 'ab' repeated 2^28 times
// with ',' would be 2 * 2^28 + 2^28 - 1 = 805306367 bytes, above the limit of 2^28. 0/0 needs its
// own check, because NaN compares false with any limit. A negative count gives an empty string, as
// in standard Lua.
TEST_F(HostileScriptTest, StringRepPastItsLimitIsAnError) {
    EXPECT_THAT(ErrorOf("return string.rep('x', 2^31)"),
                HasSubstr("string.rep: the result would be 2147483648 bytes, more than the 268435456"));
    EXPECT_THAT(ErrorOf("return ('ab'):rep(2^28, ',')"), HasSubstr("string.rep: the result would be"));
    EXPECT_THAT(ErrorOf("return string.rep('x', 0/0)"), HasSubstr("the count is not a number"));
    EXPECT_EQ(Eval("string.rep('ab', 3, ',')"), "ab,ab,ab");
    EXPECT_EQ(Eval("('x'):rep(4)"), "xxxx");
    EXPECT_EQ(Eval("string.rep('x', -3)"), "");
    EXPECT_EQ(Eval("#string.rep('x', 2^20)"), "1048576");
}

TEST_F(HostileScriptTest, ReentryThroughTheHostStopsAtTheDepthLimit) {
    GameObject::Create("G")->AddComponent<Gadget>();
    // A callback slot and an event whose listeners call back into the host that called them.
    Run(R"(
        g = Engine.GameObject.Find('G'):GetComponent(Test.Sub.Gadget)
        depth = 0
        g.compute = function(v) depth = depth + 1 return g:Compute(v + 1) end
        g:Compute(0)
        computeDepth = depth
        depth = 0
        g.changed:AddListener(function(v) depth = depth + 1 g:Fire(v + 1) end)
        g:Fire(0)
    )");
    std::string limit = std::to_string(script::detail::kMaxCallDepth);
    // The chunk itself is the first call from the host.
    EXPECT_EQ(Eval("computeDepth"), std::to_string(script::detail::kMaxCallDepth - 1));
    EXPECT_EQ(Eval("depth"), std::to_string(script::detail::kMaxCallDepth - 1));
    // One exception for compute and one for the event. The innermost call fails and is logged, but
    // its caller gets an ordinary return and goes on, so the outer levels end without errors of
    // their own.
    EXPECT_EQ(log.Count(LogType::Exception, "nest more than " + limit + " deep"), 2);
    // Library functions calling Lua from C count the same way.
    struct Case {
        // Each script recurses through a library function that calls Lua back from C. Every level
        // uses C stack, so these need the same limit as calls through the engine.
        const char* code;
        const char* error;
    } natives[] = {
        {"local function f(s) return (s:gsub('.', f)) end return f('x')",
         "string.gsub calls back into scripts nested"},
        {"local function f(a, b) table.sort({1, 2, 3}, f) return a < b end table.sort({1, 2}, f)",
         "table.sort calls back"},
        {"local function f() assert(coroutine.resume(coroutine.create(f))) end f()",
         "coroutine.resume calls back"},
        {"local function f() coroutine.wrap(f)() end f()", "a coroutine.wrap function calls back"},
    };
    for (const Case& c : natives)
        EXPECT_THAT(ErrorOf(c.code), HasSubstr(c.error)) << c.code;
    // A protected call at the limit fails inside the protected call one level up.
    Run("local function f() local ok, e = pcall(f) if not ok then err = err or e end end f()");
    // err keeps the first error it is given, which is the innermost one. The levels above see
    // their pcall succeed, because the failure was already handled below them.
    EXPECT_THAT(Eval("err"), HasSubstr("pcall calls back into scripts nested more than"));
    // A callback after all these failures still works, so the depth count has gone back down.
    EXPECT_EQ(Eval("('abc'):gsub('.', string.upper)"), "ABC");
}

// The scripts try to outlast the time limit by catching the error in a loop, turning the compiler
// back on, hiding the loop in a coroutine, or looping inside __tostring. Each of them must still
// end with a failed result.
TEST_F(HostileScriptTest, TheWatchdogStopsCallsThatNeverReturn) {
    lua.SetWatchdog(0.2);
    struct Case {
        const char* code;
    } cases[] = {
        {"while true do end"},
        {"local n = 0 while true do n = n + 1 end"},
        {"while true do pcall(function() while true do end end) end"},
        {"pcall(jit.on) while true do end"},
        {"while true do coroutine.resume(coroutine.create(function() while true do end end)) end"},
        {"error(setmetatable({}, {__tostring = function() while true do end end}))"},
        {"local t = setmetatable({}, {__tostring = function() while true do end end}) return tostring(t)"},
    };
    for (const Case& c : cases) {
        script::ScriptResult result = Try(c.code);
        ASSERT_FALSE(result.Ok()) << c.code;
        // In this case the endless loop sits in the error value's own __tostring, which runs while
        // the message is being built. Once it is stopped the message falls back to the plain
        // description, so there is no watchdog text to look for.
        if (std::string_view(c.code).starts_with("error(")) {
            EXPECT_THAT(result.Message(), HasSubstr("(a table value)")) << c.code;
        } else {
            EXPECT_THAT(result.Message(), HasSubstr("did not return within 0.2")) << c.code;
            EXPECT_THAT(result.Message(), HasSubstr("stopped in test")) << c.code;
        }
    }
    EXPECT_EQ(Eval("1 + 1"), "2"); // the next call has its own time
    EXPECT_THAT(ErrorOf("jit.on()"), HasSubstr("jit.on: the JIT compiler stays off"));
    // Zero turns the limit off. The loop then adds 1 to 1000000, and 1000000 * 1000001 / 2 =
    // 500000500000 shows that it ran to its end.
    lua.SetWatchdog(0);
    EXPECT_EQ(Eval("(function() local n = 0 for i = 1, 1e6 do n = n + i end return n end)()"),
              "500000500000");
}

// The bar sits under the canvas, so destroying the canvas in the first listener also destroys the
// slider that is still sending the event. The second listener must still be called with 4, which
// therefore cannot be read from the slider at that point.
TEST_F(HostileScriptTest, AListenerDestroyingItsSenderLeavesTheOthersValidValues) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    EnsureRectTransform(*canvas);
    GameObject* bar = GameObject::Create("Bar");
    EnsureRectTransform(*bar).SetParent(&canvas->transform(), false);
    bar->AddComponent<Slider>();
    // maxValue is raised first so that 4 lies within the slider's range.
    Run(R"(
        local slider = Engine.GameObject.Find('Bar'):GetComponent(Engine.UI.Slider)
        seen = {}
        slider.onValueChanged:AddListener(function(v) Engine.Object.DestroyImmediate(Engine.GameObject.Find('Canvas')) end)
        slider.onValueChanged:AddListener(function(v) seen[#seen + 1] = v end)
        slider.maxValue = 10
        slider.value = 4
        gone = IsNull(slider)
    )");
    EXPECT_EQ(Eval("seen[1]"), "4");
    EXPECT_EQ(Eval("gone"), "true");
}

TEST_F(HostileScriptTest, ChainsBuiltByScriptsDeeperThanTheStackStayUsable) {
    // Each new object becomes the child of the previous one, giving a single chain of 20000 below
    // root, or 20001 transforms with root itself. Activating, searching, copying and destroying
    // all have to walk it, and one nested C call per level could run out of stack. The copy is
    // searched with true, which includes inactive objects.
    Run(R"(
        root = Engine.GameObject('root')
        local last = root.transform
        for i = 1, 20000 do
            local go = Engine.GameObject('n')
            go.transform:SetParent(last, false)
            last = go.transform
        end
        root:SetActive(false)
        root:SetActive(true)
        count = #root:GetComponentsInChildren(Engine.Transform)
        copy = Engine.Object.Instantiate(root)
        copyCount = #copy:GetComponentsInChildren(Engine.Transform, true)
        Engine.Object.DestroyImmediate(copy)
    )");
    EXPECT_EQ(Eval("count"), "20001");
    EXPECT_EQ(Eval("copyCount"), "20001");
}

TEST_F(HostileScriptTest, SettingsThatWouldNeverEndAreClampedOrRefused) {
    // 1073741825 is 2^30 + 1, and the next power, 2^31, does not fit a signed 32-bit integer, so
    // the result stays at 2^30. The time scale is cut to 100. The submesh count of 2^31 arrives as
    // 2147483647, the largest such integer, and is refused with an error, leaving the count at 1.
    Run(R"(
        power = Engine.Mathf.NextPowerOfTwo(1073741825)
        Engine.Time.timeScale = 1e30
        scale = Engine.Time.timeScale
        local mesh = Engine.Mesh()
        mesh.subMeshCount = 2^31
        submeshes = mesh.subMeshCount
    )");
    EXPECT_EQ(Eval("power"), "1073741824");
    EXPECT_EQ(Eval("scale"), "100");
    EXPECT_EQ(Eval("submeshes"), "1");
    EXPECT_EQ(log.Count(LogType::Error, "Mesh.subMeshCount: 2147483647 submeshes asked for"), 1);
}

} // namespace
} // namespace scripttest
