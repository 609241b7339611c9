// The input bindings as mini-game scripts poll them: touches with their phases and positions, the
// primary finger acting as the mouse, the multi-touch and mouse-simulation switches, and wrong
// arguments.
#include "engine/input/InputSystem.h"
#include "tests/engine/script/RenderScriptFixture.h"

#include <gmock/gmock.h>

using namespace engine;
using testing::HasSubstr;

namespace scripttest {
namespace {

TEST_F(RenderScriptTest, TouchesAndTheSimulatedMouseReachScripts) {
    InputSystem& input = InputSystem::Current();
    // Finger 3 rather than 0 keeps the finger id apart from the list positions: GetTouch counts
    // from 0, while the touches table counts from 1 like other Lua tables.
    input.InjectTouchDown(3, {10, 20});
    Frame();
    Run(R"(
        assert(Engine.Input.touchCount == 1 and Engine.Input.touchSupported)
        local t = Engine.Input.GetTouch(0)
        assert(t.fingerId == 3 and t.phase == Engine.TouchPhase.Began)
        assert(t.position == Engine.Vector2(10, 20))
        assert(Engine.Input.touches[1].fingerId == 3)
        assert(Engine.Input.GetMouseButtonDown(0) and Engine.Input.GetMouseButton(0))
        assert(Engine.Input.mousePosition == Engine.Vector3(10, 20, 0) and not Engine.Input.mousePresent)
    )");
    // The delta is taken from the previous position, (14 - 10, 17 - 20) = (4, -3), while
    // rawPosition stays where the finger went down.
    input.InjectTouchMove(3, {14, 17});
    Frame();
    Run(R"(
        local t = Engine.Input.GetTouch(0)
        assert(t.phase == Engine.TouchPhase.Moved and t.deltaPosition == Engine.Vector2(4, -3))
        assert(t.rawPosition == Engine.Vector2(10, 20) and not Engine.Input.GetMouseButtonDown(0))
    )");
    // The lifted finger is still listed for one frame with the phase Ended, and GetMouseButtonUp
    // is true in that same frame. Button 7 reads false instead of raising an error.
    input.InjectTouchUp(3, {14, 17});
    Frame();
    Run(R"(
        assert(Engine.Input.GetTouch(0).phase == Engine.TouchPhase.Ended and Engine.Input.GetMouseButtonUp(0))
        assert(not Engine.Input.GetMouseButton(0) and not Engine.Input.GetMouseButton(7))
    )");
    // A frame without new input drops the ended touch, so both counts fall back to zero.
    Frame();
    EXPECT_EQ(Eval("Engine.Input.touchCount"), "0");
    EXPECT_EQ(Eval("#Engine.Input.touches"), "0");
    EXPECT_THAT(ErrorOf("Engine.Input.GetTouch('first')"),
                HasSubstr("invalid arguments to method: Input.GetTouch"));
}

TEST_F(RenderScriptTest, ScriptsSetTheTouchSwitches) {
    Run("Engine.Input.multiTouchEnabled = false  Engine.Input.simulateMouseWithTouches = false");
    InputSystem& input = InputSystem::Current();
    EXPECT_FALSE(input.MultiTouchEnabled());
    EXPECT_FALSE(input.SimulateMouseWithTouches());
    input.InjectTouchDown(0, {5, 5});
    input.InjectTouchDown(1, {30, 30}); // ignored while another finger is down
    Frame();
    // With the simulation off, the one finger that is down does not press button 0.
    Run(R"(
        assert(Engine.Input.touchCount == 1 and not Engine.Input.GetMouseButton(0))
        assert(not Engine.Input.multiTouchEnabled and not Engine.Input.simulateMouseWithTouches)
    )");
}

} // namespace
} // namespace scripttest
