// The tweening library as scripts see it: value tweens through Lua getters and setters with their
// settings and callbacks, sequences, the transform shortcuts as methods of Engine.Transform (an
// extension of the core class), and the release of the Lua functions a tween holds.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/script/Bindings.h"
#include "engine/script/bindings/TweenBindings.h"
#include "engine/tween/Tween.h"
#include "tests/engine/script/ScriptFixture.h"

#include <gmock/gmock.h>

using namespace engine;
using testing::HasSubstr;

namespace scripttest {

// Adds the tween bindings to the core and test classes that ScriptTest has already installed. Each
// test starts with a new Lua state, while the bindings object is built once and shared. Time moves
// only when a test calls Frame or Frames, so the expected values below can be worked out from the
// frame lengths.
class TweenBindingTest : public ScriptTest {
protected:
    TweenBindingTest() {
        static const auto bindings = [] {
            auto b = std::make_shared<script::Bindings>();
            script::OpenTweenBindings(*b);
            return std::shared_ptr<const script::Bindings>(std::move(b));
        }();
        EXPECT_TRUE(lua.Install(bindings).LogIfError());
    }
    // The Lua expression after each of `count` steps of `frames` frames of 0.25 seconds, joined by
    // spaces (longer frames would be clamped to the maximum delta time).
    std::string Samples(const std::string& expression, int count, int frames = 1) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            // Time moves before the read, so the first sample is taken after one step and the
            // starting value is not in the list. With frames = 2 the samples lie 0.5 seconds
            // apart.
            Frames(frames, 0.25);
            out += (i ? " " : "") + Eval(expression);
        }
        return out;
    }
};

TEST_F(TweenBindingTest, ValueTweensDriveLuaSettersWithTheirSettingsAndCallbacks) {
    // The getter and setter close over the global value, so Eval can read the animated number
    // directly. The second SetDelay in the assert repeats the same 0.5 and leaves the timing as it
    // was.
    Run(R"(
        value, calls = 0, {}
        local function note(name) return function() calls[#calls + 1] = name end end
        tween = Tween.Tween.To(function() return value end, function(v) value = v end, 10, 1)
            :SetEase(Tween.Ease.Linear):SetDelay(0.5)
            :OnStart(note('start')):OnComplete(note('complete')):OnKill(note('kill'))
        assert(tween == tween:SetDelay(0.5)) -- copies name the same tween
    )");
    // The delay takes the first two samples, at 0.25 and 0.5 seconds. After that the value is 10 *
    // (t - 0.5): 2.5 at 0.75, 5 at 1.0, 7.5 at 1.25 and 10 at 1.5.
    EXPECT_EQ(Samples("value", 6), "0 0 2.5 5 7.5 10");
    // Completing also kills the tween, so the kill callback follows the complete callback and the
    // handle reads as inactive.
    EXPECT_EQ(Eval("table.concat(calls, ',') .. ' ' .. tostring(tween:IsActive())"),
              "start,complete,kill false");
    EXPECT_EQ(Eval("tostring(tween):match(', killed%)$') ~= nil"), "true");
    Run("tween:Restart(); tween:Kill(true)"); // a killed tween ignores every call
    // Still the three calls from before: neither the restart nor the kill ran a callback again.
    EXPECT_EQ(Eval("#calls"), "3");

    // Vector and colour overloads, relative ends, yoyo loops, pause, play and complete.
    Run(R"(
        pos = Engine.Vector3(1, 0, 0)
        local to = Engine.Vector3(2, 0, 0)
        moving = Tween.Tween.To(function() return pos end, function(v) pos = v end, to, 1)
            :SetEase(Tween.Ease.Linear):SetRelative():SetLoops(2, Tween.LoopType.Yoyo)
        tint = Engine.Color(0, 0, 0, 1)
        Tween.Tween.To(function() return tint end, function(c) tint = c end, Engine.Color(1, 1, 1, 1), 1)
            :SetEase(Tween.Ease.Linear)
    )");
    // The end is relative, so x runs from 1 to 1 + 2 = 3 in one second, 0.5 per frame, while the
    // colour gains 0.25 per frame.
    EXPECT_EQ(Samples("pos.x .. '/' .. tint.r", 4), "1.5/0.25 2/0.5 2.5/0.75 3/1");
    Run("moving:Pause(); assert(not moving:IsPlaying() and moving:IsActive())");
    // A frame passes while the tween is paused, and x stays at the turning point.
    EXPECT_EQ(Samples("pos.x", 1), "3");
    // Duration counts both loops, 2 * 1 second; with false it gives the length of one loop.
    Run("moving:Play(); assert(moving:Duration() == 2 and moving:Duration(false) == 1)");
    // The second yoyo loop runs backwards from 3, again 0.5 per frame.
    EXPECT_EQ(Samples("pos.x", 2), "2.5 2");
    // Completing jumps to the end of the last loop. With two yoyo loops that is the starting value
    // 1 and not 3.
    Run("moving:Complete(); assert(math.abs(pos.x - 1) < 1e-6 and not moving:IsActive())");
}

TEST_F(TweenBindingTest, SequencesPlaceTweensIntervalsAndCallbacks) {
    // Join starts b together with a, so it adds no length. The total is 1 for a, 0.5 for the
    // interval, 0.5 for the inner sequence and 0.5 prepended, which is 2.5. The prepended interval
    // also moves everything placed before it, including the callback inserted at 0.25, which ends
    // up at 0.75.
    Run(R"(
        a, b, c, calls = 0, 0, 0, {}
        local function linear(get, set, d)
            return Tween.Tween.To(get, set, 1, d):SetEase(Tween.Ease.Linear)
        end
        local inner = Tween.Sequence.Create()
            :Append(linear(function() return c end, function(v) c = v end, 0.5))
        seq = Tween.Sequence.Create()
            :Append(linear(function() return a end, function(v) a = v end, 1))
            :Join(linear(function() return b end, function(v) b = v end, 0.5))
            :AppendInterval(0.5)
            :AppendCallback(function() calls[#calls + 1] = 'appended' end)
            :InsertCallback(0.25, function() calls[#calls + 1] = 'inserted' end)
            :Append(inner)
            :PrependInterval(0.5)
            :OnComplete(function() calls[#calls + 1] = 'done' end)
        assert(seq:Duration() == 2.5)
    )");
    // a runs 0.5-1.5, b 0.5-1, 'inserted' at 0.75, 'appended' at 2, the inner sequence 2-2.5.
    EXPECT_EQ(Samples("a .. '/' .. b .. '/' .. c .. '/' .. #calls", 5, 2),
              "0/0/0/0 0.5/1/0/1 1/1/0/1 1/1/0/2 1/1/1/3");
    // The order is by time and not by the order of the calls: 'inserted' was added after
    // 'appended' but runs first.
    EXPECT_EQ(Eval("table.concat(calls, ',') .. ' ' .. tostring(seq:IsActive())"),
              "inserted,appended,done false");

    // A sequence that has started takes no more entries; a wrong entry is an argument error.
    Run("late = Tween.Sequence.Create():AppendInterval(1)");
    // One short frame starts the sequence while most of its one-second interval is still to come,
    // so it is active when the entries below are tried.
    Frame(0.1);
    // The refused entry is reported in the log and raises no Lua error, so Run passes here.
    Run("late:Append(Tween.Tween.To(function() return 0 end, function() end, 1, 1))");
    EXPECT_EQ(log.Count(LogType::Warning, "the sequence has started"), 1);
    EXPECT_THAT(ErrorOf("late:Append(5)"), HasSubstr("invalid arguments to method: Sequence.Append"));
}

TEST_F(TweenBindingTest, TransformShortcutsAreMethodsOfTheCoreTransformClass) {
    GameObject* go = GameObject::Create("mover");
    go->transform().SetPosition({1, 2, 3});
    Run(R"(
        mover = Engine.GameObject.Find('mover').transform
        assert(mover.position == Engine.Vector3(1, 2, 3)) -- the core members are still there
        moveX = mover:DOMoveX(5, 1):SetEase(Tween.Ease.Linear)
        scale = mover:DOScale(3, 1):SetEase(Tween.Ease.Linear)
        spin = mover:DOLocalRotate(Engine.Vector3(0, 0, 720), 1, Tween.RotateMode.FastBeyond360)
    )");
    // Half of each one-second tween has passed: x is halfway from 1 to 5, which is 3, and the
    // scale is halfway from 1 to 3, which is 2.
    Frames(2, 0.25);
    EXPECT_NEAR(go->transform().Position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(go->transform().LocalScale().y, 2.0f, 1e-4f);
    EXPECT_EQ(Eval("Tween.Tween.IsTweening(mover)"), "true");
    // DOKill returns how many tweens it killed: the move, the scale and the rotation.
    EXPECT_EQ(Eval("mover:DOKill()"), "3");
    EXPECT_EQ(Eval("moveX:IsActive() or scale:IsActive() or spin:IsActive()"), "false");
    EXPECT_FALSE(Tween::IsTweening(&go->transform()));

    // Two new tweens are left running on the transform, so that its object is destroyed in the
    // middle of both.
    Run("punch = mover:DOPunchScale(Engine.Vector3(1, 1, 1), 0.5, 4); move = "
        "mover:DOMove(Engine.Vector3.zero, 1)");
    Frame(0.1);
    world->DestroyImmediate(go);
    Frame(0.1);
    EXPECT_EQ(Eval("punch:IsActive() or move:IsActive()"), "false"); // killed with their transform
    // The Lua global still holds its value after the object is gone, so scripts test it with
    // IsNull.
    EXPECT_EQ(Eval("IsNull(mover)"), "true");
    EXPECT_THAT(ErrorOf("Engine.GameObject('x').transform:DOMove('far', 1)"),
                HasSubstr("invalid arguments to method: Transform.DOMove"));
}

TEST_F(TweenBindingTest, ATweenReleasesItsLuaFunctionsWhenItIsFreed) {
    Run(R"(
        value = 0
        Tween.Tween.To(function() return value end, function(v) value = v end, 1, 0.5)
            :OnComplete(function() error('boom') end)
        Tween.Tween.To(function() return value end, function() end, 1, 5):OnUpdate(function() end)
    )");
    // Each tween holds three Lua functions: a getter, a setter and one callback.
    EXPECT_EQ(lua.LiveReferenceCount(), 6);
    // 0.75 seconds is enough to finish the first tween, which lasts 0.5, but not the second, which
    // lasts 5.
    Frames(3, 0.25);
    EXPECT_EQ(log.Count(LogType::Exception, "boom"), 1); // logged; the tween completed all the same
    EXPECT_EQ(Eval("value"), "1");
    // The finished tween has given up its three functions, even though its callback raised an
    // error.
    EXPECT_EQ(lua.LiveReferenceCount(), 3);
    EXPECT_EQ(Eval("Tween.Tween.KillAll()"), "1");
    // The count is read after one more frame, by which time the killed tween has been freed as
    // well.
    Frame(0.25);
    EXPECT_EQ(lua.LiveReferenceCount(), 0);
}

} // namespace scripttest
