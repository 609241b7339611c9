// Input sampling under injection: mouse buttons pressed, held and released on their own frames,
// touch phases and deltas, the first finger as the primary mouse button, multi-touch off, and the
// rule that a change never shows and undoes itself within one frame.
#include "engine/input/InputSystem.h"

#include "engine/input/Input.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Queues events through the Inject calls, runs frames and reads the result through the static
// Input functions. Events wait in one queue until a frame samples them in order, and one that
// would undo or blur a change made in the same frame stops the queue there, holding back
// everything behind it. Tests therefore count frames: each Frame call is one sampling step, and a
// state such as pressed or ended is visible for just one of them.
class InputSystemTest : public shelltest::EngineTest {
protected:
    // Bound while the fixture is constructed, so the EngineTest base must have created the world
    // in its own constructor.
    InputSystem& input = world->Service<InputSystem>();

    // (held, pressed this frame, released this frame) of a mouse button.
    std::tuple<bool, bool, bool> Button(int b) const {
        return {Input::GetMouseButton(b), Input::GetMouseButtonDown(b), Input::GetMouseButtonUp(b)};
    }
    using B = std::tuple<bool, bool, bool>;
};

TEST_F(InputSystemTest, MouseButtonIsPressedHeldAndReleasedEachOnItsFrame) {
    input.InjectMouseMove({10, 20});
    input.InjectMouseButton(0, true);
    EXPECT_EQ(Button(0), B(false, false, false)) << "nothing shows before the Input phase";
    Frame();
    EXPECT_EQ(Button(0), B(true, true, false));
    EXPECT_EQ(Input::MousePosition(), Vector3(10, 20, 0));
    Frame();
    EXPECT_EQ(Button(0), B(true, false, false)) << "pressed only on its frame";
    input.InjectMouseMove({15, 25});
    Frame();
    EXPECT_EQ(input.MouseDelta(), Vector2(5, 5));
    input.InjectMouseButton(0, false);
    Frame();
    EXPECT_EQ(Button(0), B(false, false, true));
    Frame();
    EXPECT_EQ(Button(0), B(false, false, false)) << "released only on its frame";
    EXPECT_EQ(input.MouseDelta(), Vector2(0, 0));
    EXPECT_EQ(Button(1), B(false, false, false)) << "other buttons untouched";
}

TEST_F(InputSystemTest, PressAndReleaseInOneFrameShowOnConsecutiveFrames) {
    input.InjectMouseButton(1, true);
    input.InjectMouseButton(1, false);
    input.InjectMouseMove({3, 4}); // queued behind the release, so it waits too
    Frame();
    EXPECT_EQ(Button(1), B(true, true, false));
    EXPECT_EQ(Input::MousePosition(), Vector3(0, 0, 0));
    // The press was taken. The release has to wait because button 1 already changed this frame,
    // and the move stays behind it.
    EXPECT_EQ(input.PendingEventCount(), 2u);
    Frame();
    EXPECT_EQ(Button(1), B(false, false, true));
    EXPECT_EQ(Input::MousePosition(), Vector3(3, 4, 0));
    EXPECT_EQ(input.PendingEventCount(), 0u);
}

TEST_F(InputSystemTest, TouchGoesThroughItsPhases) {
    input.InjectTouchDown(7, {100, 200});
    input.InjectTouchMove(7, {110, 200}); // waits: the touch began this frame
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 7);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vector2(100, 200));

    // The move to (110, 200) is still queued, so this frame takes both. The delta runs from where
    // the touch began: 130 - 100 = 30 and 190 - 200 = -10, while rawPosition stays at the starting
    // point.
    input.InjectTouchMove(7, {130, 190}); // two moves in one frame add up
    Frame(0.25);
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, Vector2(130, 190));
    EXPECT_EQ(t.deltaPosition, Vector2(30, -10));
    EXPECT_EQ(t.rawPosition, Vector2(100, 200));

    Frame(0.5);
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Stationary);
    EXPECT_EQ(t.deltaPosition, Vector2(0, 0));

    input.InjectTouchUp(7, {135, 190});
    Frame(0.5);
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_EQ(t.deltaPosition, Vector2(5, 0));
    // The last change was the Moved frame. The stationary frame and this one add 0.5 s each.
    EXPECT_NEAR(t.deltaTime, 1.0f, 1e-4f) << "seconds since its last change";
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0) << "an ended touch is gone the next frame";

    input.InjectTouchDown(8, {1, 1});
    Frame();
    input.InjectTouchCancel(8);
    Frame();
    // Like an ended touch, a cancelled one is still listed in the frame that cancels it.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(InputSystemTest, FirstFingerIsThePrimaryMouseButton) {
    input.InjectTouchDown(0, {50, 60});
    Frame();
    EXPECT_EQ(Button(0), B(true, true, false));
    EXPECT_EQ(Input::MousePosition(), Vector3(50, 60, 0));
    EXPECT_FALSE(input.MousePresent()) << "simulated input is not a mouse";

    input.InjectTouchDown(1, {500, 600});
    Frame();
    input.InjectTouchMove(1, {510, 600});
    input.InjectTouchMove(0, {55, 60});
    Frame();
    EXPECT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::MousePosition(), Vector3(55, 60, 0)) << "only the primary finger moves the pointer";

    // The primary lifts and the other finger stays: the button is released; a fresh finger that goes
    // down in the same frame becomes the primary only on the next frame.
    input.InjectTouchUp(0, {55, 60});
    input.InjectTouchDown(2, {5, 5});
    input.InjectTouchUp(1, {510, 600});
    Frame();
    EXPECT_EQ(Button(0), B(false, false, true));
    // The two touches are finger 0, listed as ended, and finger 1, whose lift is queued behind
    // finger 2 and has not been taken yet.
    EXPECT_EQ(Input::TouchCount(), 2) << "finger 2 and the rest of the queue wait";
    Frame();
    // Finger 1 was down before finger 2 but does not inherit the role of the primary; that goes to
    // the finger newly put down.
    EXPECT_EQ(Button(0), B(true, true, false));
    EXPECT_EQ(Input::MousePosition(), Vector3(5, 5, 0));

    // Finger 2 is still down, so the release can only come from the switch.
    input.SetSimulateMouseWithTouches(false);
    Frame();
    EXPECT_EQ(Button(0), B(false, false, true)) << "switching simulation off releases the button";
}

TEST_F(InputSystemTest, WithMultiTouchOffLaterFingersAreIgnoredUntilTheyLift) {
    Input::SetMultiTouchEnabled(false);
    input.InjectTouchDown(0, {1, 1});
    Frame();
    input.InjectTouchDown(1, {2, 2});
    input.InjectTouchMove(1, {3, 3});
    Frame();
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    input.InjectTouchUp(0, {1, 1});
    input.InjectTouchUp(1, {3, 3});
    Frame();
    // One frame shows finger 0 as ended and the next drops it from the list.
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(log.Count(LogType::Warning), 0) << "ignored fingers are not mistakes";

    input.InjectTouchDown(1, {4, 4});
    Frame();
    EXPECT_EQ(Input::TouchCount(), 1) << "the ignored finger counts again once it lifted";
}

// A bad event is skipped without stopping the queue: the first three are dropped, and the valid
// touch of finger 6 behind them still lands in the same frame.
TEST_F(InputSystemTest, InconsistentEventsAreDroppedWithAWarning) {
    input.InjectTouchMove(3, {1, 1});
    input.InjectTouchUp(4, {1, 1});
    input.InjectMouseButton(5, true);
    input.InjectTouchDown(6, {1, 1});
    Frame();
    input.InjectTouchDown(6, {2, 2});
    Frame();
    EXPECT_EQ(log.Count(LogType::Warning, "finger 3 is not down"), 1);
    EXPECT_EQ(log.Count(LogType::Warning, "finger 4 is not down"), 1);
    EXPECT_EQ(log.Count(LogType::Warning, "mouse button 5"), 1);
    EXPECT_EQ(log.Count(LogType::Warning, "finger 6 is already down"), 1);
    // The second down of finger 6 did not add another touch.
    EXPECT_EQ(Input::TouchCount(), 1);
    // The argument is an index into the current touches, not a finger id. With one touch, index 3
    // is out of range: it logs an error and returns a touch whose fingerId is 0.
    EXPECT_EQ(Input::GetTouch(3).fingerId, 0);
    EXPECT_EQ(log.Count(LogType::Error, "out of bounds"), 1);
}

} // namespace
