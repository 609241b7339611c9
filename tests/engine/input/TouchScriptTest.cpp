// Touch scripts: the file format and its errors, and replay into the input at the scripted times.
#include "engine/input/TouchScript.h"

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchScriptPlayer.h"
#include "tests/support/EngineTest.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Feeds JSON text to the parser, then plays a parsed script into the input system frame by frame.
// Parsing either yields a script or returns nothing and fills the error string, and it checks the
// finger sequence after sorting by time, so a script that loads is already consistent. The replay
// test takes a script from a file, moves it into a player bound to the input system and follows
// the touches through Input, which adds the input queue's own one-change-per-frame rule to the
// scripted times.
TEST(TouchScriptParse, RejectsMalformedScriptsWithTheReason) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "\"events\" array"},
        {R"({"events": [3]})", "event 0: not an object"},
        {R"({"events": [{"type": "down", "x": 1, "y": 1}]})", "event 0: \"time\""},
        {R"({"events": [{"time": -1, "type": "down", "x": 1, "y": 1}]})", "event 0: \"time\""},
        {R"({"events": [{"time": 0, "type": "tap", "x": 1, "y": 1}]})", "event 0: \"type\""},
        {R"({"events": [{"time": 0, "type": "down", "x": "1", "y": 1}]})", "\"x\" and \"y\""},
        {R"({"events": [{"time": 0, "type": "down", "x": 1, "y": 1, "finger": 0.5}]})", "\"finger\""},
        {R"({"events": [{"time": 1, "type": "move", "x": 1, "y": 1}]})",
         "at 1 s: finger 0 moves while it is not down"},
        {R"({"events": [{"time": 0, "type": "down", "x": 1, "y": 1}, {"time": 0.5, "type": "down", "x": 1, "y": 1}]})",
         "finger 0 goes down while it is already down"},
        // Taken in time order: the up at 0.2 comes before the down at 0.3.
        {R"({"events": [{"time": 0.3, "type": "down", "x": 1, "y": 1}, {"time": 0.2, "type": "up", "x": 1, "y": 1}]})",
         "at 0.2 s: finger 0 lifts while it is not down"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(TouchScript::Parse(c.text, error)) << c.text;
        // Only part of the message is compared, so each case names the words that give the reason,
        // with the event number or time where that matters.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(TouchScriptParse, SortsByTimeKeepingFileOrderForEqualTimes) {
    std::string error;
    auto script = TouchScript::Parse(R"({"events": [
        {"time": 0.5, "type": "up", "x": 3, "y": 4, "finger": 2},
        {"time": 0.1, "type": "down", "x": 1, "y": 2, "finger": 2},
        {"time": 0.5, "type": "down", "x": 9, "y": 9},
        {"time": 0.1, "type": "move", "x": 2, "y": 2, "finger": 2}]})",
                                     error);
    ASSERT_TRUE(script) << error;
    const auto& e = script->Events();
    // The sorted order is down and move at 0.1, then up and down at 0.5. If equal times could
    // swap, the move might come before its down and the script would be rejected.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].kind, TouchScriptEvent::Kind::Down);
    EXPECT_EQ(e[1].kind, TouchScriptEvent::Kind::Move);
    EXPECT_EQ(e[2].kind, TouchScriptEvent::Kind::Up);
    EXPECT_EQ(e[2].position, Vector2(3, 4));
    // This event names no finger, which means finger 0.
    EXPECT_EQ(e[3].fingerId, 0);
    // The duration is the time of the last event, not the span from the first one at 0.1.
    EXPECT_DOUBLE_EQ(script->Duration(), 0.5);
}

class TouchScriptReplayTest : public shelltest::EngineTest {};

TEST_F(TouchScriptReplayTest, ReplaysEventsInTheFirstFrameAtOrAfterTheirTime) {
    std::string path = temp / "touches.json";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before Load reads it.
    std::ofstream(path) << R"({"events": [
        {"time": 0.0, "type": "down", "x": 100, "y": 100},
        {"time": 0.1, "type": "move", "x": 120, "y": 100},
        {"time": 0.2, "type": "up", "x": 140, "y": 100},
        {"time": 0.2, "type": "down", "x": 5, "y": 5, "finger": 1},
        {"time": 0.3, "type": "up", "x": 5, "y": 5, "finger": 1}]})";
    std::string error;
    auto script = TouchScript::Load(path, error);
    ASSERT_TRUE(script) << error;

    InputSystem& input = world->Service<InputSystem>();
    TouchScriptPlayer player(input, std::move(*script));
    // The first frame counts as time 0 whatever its length. The later frames fall at 0.05, 0.1,
    // 0.2, 0.25 and 0.35 s.
    Frame(0.05); // the replay's time 0
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Frame(0.05);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary) << "0.05 s: the move is due at 0.1";
    Frame(0.05);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::MousePosition(), Vector3(120, 100, 0));
    Frame(0.1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::TouchCount(), 1) << "finger 1's down, due in the same frame, waits for the release";
    // The lift of finger 1 is not due until 0.3 s, and the replay stands at 0.2.
    EXPECT_FALSE(player.IsFinished());
    Frame(0.05);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // No frame falls on 0.3 s, so the lift comes in the first one after it, at 0.35.
    Frame(0.1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(player.IsFinished());
    // All five events of the script were injected, including the down that had to wait a frame in
    // the input queue.
    EXPECT_EQ(player.InjectedCount(), 5u);
}

TEST_F(TouchScriptReplayTest, MissingOrInvalidFilesAreErrors) {
    std::string error;
    EXPECT_FALSE(TouchScript::Load(temp / "none.json", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
    std::string bad = temp / "bad.json";
    std::ofstream(bad) << R"({"events": [{"time": 0, "type": "up", "x": 1, "y": 1}]})";
    EXPECT_FALSE(TouchScript::Load(bad, error));
    // Load puts the file's name in front of the parser's own message, so a script that is valid
    // JSON but lifts a finger that is not down can be traced to its file.
    EXPECT_NE(error.find("bad.json': at 0 s: finger 0 lifts"), std::string::npos) << error;
}

} // namespace
