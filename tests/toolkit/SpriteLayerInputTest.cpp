// Sprite layer touch input: the events of one touch by scenario (started and ended on colliders or
// on nothing, late releases, UI presses, two fingers), and where the messages go without subscribers.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "tests/toolkit/MessageLog.h"
#include "tests/toolkit/ToolkitTest.h"
#include "toolkit/touch/SpriteLayerInputManager.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using shell::SpriteLayerInputManager;

namespace shelltest {
namespace {

// Two boxes stand in the view of one camera and a manager turns injected touches into events. What
// comes out lands in one of two logs: events, once Subscribe has attached handlers, or messages,
// which the boxes' MessageLog components fill through a static sink. Tests run Touch and compare
// the joined log with one string, so order and repetition count as much as presence.
class SpriteLayerInputTest : public ToolkitTest {
protected:
    SpriteLayerInputTest() {
        MainCamera(1.0f);
        MessageLog::sink = &messages;
        GameObject* go = GameObject::Create("Input");
        manager = go->AddComponent<SpriteLayerInputManager>();
        a = Box("A", {-0.5f, 0});
        b = Box("B", {0.5f, 0});
    }
    // The sink is static and points into this fixture, so it is cleared before the messages vector
    // is destroyed.
    ~SpriteLayerInputTest() override { MessageLog::sink = nullptr; }

    // With a side of 0.4 around its centre, A covers x from -0.7 to -0.3 and B from 0.3 to 0.7,
    // both with y from -0.2 to 0.2. Points such as (0, 0.8) therefore hit neither.
    GameObject* Box(const char* name, Vector2 at) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition({at.x, at.y, 0});
        go->AddComponent<BoxCollider2D>()->size = {0.4f, 0.4f};
        go->AddComponent<MessageLog>()->Listen({"OnDown", "OnMove", "OnUp", "OnClick", "OnClickNone"});
        return go;
    }
    // Kept out of the constructor because subscribers change where reports go: a test of the
    // messages must leave this uncalled. Each entry reads Name(pressed object,object under the
    // pointer), with "-" for null.
    void Subscribe() {
        auto note = [this](const char* name) {
            return [this, name](SpriteLayerInputManager::TouchEvent* e) {
                GameObject* on = e->pointerOnObject.Get();
                GameObject* pressed = e->pressObject.Get();
                events.push_back(std::string(name) + "(" + (pressed ? pressed->Name() : "-") + "," +
                                 (on ? on->Name() : "-") + ")");
            };
        };
        manager->OnDown.Add(note("Down"));
        manager->OnMove.Add(note("Move"));
        manager->OnUp.Add(note("Up"));
        manager->OnClick.Add(note("Click"));
        manager->OnClickNone.Add(note("ClickNone"));
    }
    // Down at `from`, `held` frames held there (frames of 1/8 s, so that times add up exactly),
    // then up at `to` in a frame `upDelay` seconds after the last.
    void Touch(Vector2 from, Vector2 to, int held = 0, double upDelay = 0.125) {
        auto& input = InputSystem::Current();
        input.InjectTouchDown(0, from);
        Frame(0.125);
        for (int i = 0; i < held; ++i)
            Frame(0.125);
        // Move and up are queued together, so the jump to the end point is seen only in the
        // release frame and produces no Move event of its own.
        input.InjectTouchMove(0, to);
        input.InjectTouchUp(0, to);
        // The time from down to up is held * 0.125 + upDelay; two held frames and the default
        // delay give 0.375 s.
        Frame(upDelay);
        // One more frame runs with the finger gone, so a report that came late would still be in
        // the log when the test reads it.
        Frame(0.125);
    }
    // An empty log gives an empty string, which is how tests state that nothing was reported.
    std::string Joined(const std::vector<std::string>& v) const {
        std::string s;
        for (const std::string& e : v)
            s += (s.empty() ? "" : " ") + e;
        return s;
    }

    SpriteLayerInputManager* manager;
    GameObject *a, *b;
    std::vector<std::string> events, messages;
};

TEST_F(SpriteLayerInputTest, EventSequencesByScenario) {
    struct Case {
        const char* name;
        Vector2 from, to;
        int held;
        double upDelay;
        const char* expected;
    };
    // Click comes before Up, and Down names no object under the pointer yet. A press on nothing
    // has no Down but still gets Move and Up. With the default time limit, the held tap clicks
    // after 0.375 s while the late releases at 0.5 s do not.
    const Case cases[] = {
        {"tap on A", Pixel(-0.5f, 0), Pixel(-0.5f, 0), 0, 0.125, "Down(A,-) Move(A,A) Click(A,A) Up(A,A)"},
        {"held tap on A", Pixel(-0.5f, 0), Pixel(-0.5f, 0), 2, 0.125,
         "Down(A,-) Move(A,A) Move(A,A) Move(A,A) Click(A,A) Up(A,A)"},
        {"A to B", Pixel(-0.5f, 0), Pixel(0.5f, 0), 0, 0.125, "Down(A,-) Move(A,A) Up(A,B)"},
        {"A to nothing", Pixel(-0.5f, 0), Pixel(0, 0.8f), 0, 0.125, "Down(A,-) Move(A,A) Up(A,-)"},
        {"nothing to B", Pixel(0, 0.8f), Pixel(0.5f, 0), 0, 0.125, "Move(-,-) Up(-,B)"},
        {"nothing to nothing", Pixel(0, 0.8f), Pixel(0.1f, 0.8f), 0, 0.125,
         "Move(-,-) ClickNone(-,-) Up(-,-)"},
        {"late release", Pixel(-0.5f, 0), Pixel(-0.5f, 0), 0, 0.5, "Down(A,-) Move(A,A) Up(A,A)"},
        {"late release on nothing", Pixel(0, 0.8f), Pixel(0, 0.8f), 0, 0.5, "Move(-,-) Up(-,-)"},
    };
    Subscribe();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        events.clear();
        // The press frame holds its own move; the release frame has none.
        Touch(k.from, k.to, k.held, k.upDelay);
        EXPECT_EQ(Joined(events), k.expected);
    }
    // The boxes listen for all five messages, so an empty log shows that subscribed events replace
    // the messages.
    EXPECT_TRUE(messages.empty());
}

// A handler that destroys the manager at once (a script's Object.DestroyImmediate), from each of
// the five events in turn, ends the touch there; one that destroys the touch record does too.
TEST_F(SpriteLayerInputTest, TheRecordCarriesWorldPointsAndTheMovementSinceTheLastMove) {
    std::vector<std::string> seen;
    auto note = [&](const char* name) {
        return [&seen, name](SpriteLayerInputManager::TouchEvent* e) {
            char line[160];
            std::snprintf(line, sizeof line, "%s p(%.2f,%.2f) at(%.2f,%.2f) d(%.2f,%.2f)", name,
                          e->pressPosition.x, e->pressPosition.y, e->position.x, e->position.y, e->detal.x,
                          e->detal.y);
            seen.push_back(line);
        };
    };
    manager->OnDown.Add(note("Down"));
    manager->OnMove.Add(note("Move"));
    manager->OnUp.Add(note("Up"));
    auto& input = InputSystem::Current();
    input.InjectTouchDown(0, Pixel(-0.5f, 0));
    Frame(0.125);
    input.InjectTouchMove(0, Pixel(-0.25f, 0.5f));
    Frame(0.125);
    // No move is injected before this up. The position becomes (0.50,0.00), yet detal stays at
    // (0.25,0.50) from the last Move instead of becoming (0.75,-0.50).
    input.InjectTouchUp(0, Pixel(0.5f, 0));
    Frame(0.125);
    EXPECT_EQ(Joined(seen), "Down p(-0.50,0.00) at(-0.50,0.00) d(0.00,0.00) "
                            "Move p(-0.50,0.00) at(-0.50,0.00) d(0.00,0.00) "
                            "Move p(-0.50,0.00) at(-0.25,0.50) d(0.25,0.50) "
                            "Up p(-0.50,0.00) at(0.50,0.00) d(0.25,0.50)");
}

TEST_F(SpriteLayerInputTest, HandlersMayDestroyTheManagerOrTheRecord) {
    using Ev = engine::Event<SpriteLayerInputManager::TouchEvent*>;
    Ev SpriteLayerInputManager::*const events[] = {
        &SpriteLayerInputManager::OnDown, &SpriteLayerInputManager::OnMove, &SpriteLayerInputManager::OnClick,
        &SpriteLayerInputManager::OnUp, &SpriteLayerInputManager::OnClickNone};
    for (Ev SpriteLayerInputManager::*event : events) {
        // OnClickNone needs a tap away from both boxes; on A it would not fire, and the manager
        // would outlive the touch.
        bool onNothing = event == &SpriteLayerInputManager::OnClickNone;
        SpriteLayerInputManager* m = GameObject::Create("Input2")->AddComponent<SpriteLayerInputManager>();
        // The handle is taken before the touch because m dangles once the handler has run; only
        // the handle may be asked afterwards.
        HandleBase alive(m);
        (m->*event).Add([m](SpriteLayerInputManager::TouchEvent*) {
            World::Current().DestroyImmediate(&m->gameObject());
        });
        Vector2 at = onNothing ? Pixel(0, 0.8f) : Pixel(-0.5f, 0);
        Touch(at, at);
        EXPECT_FALSE(alive.IsAlive());
    }
    int ups = 0;
    // Click precedes Up within the release frame, so destroying the record here leaves Up as the
    // report that must not follow.
    manager->OnClick.Add(
        [](SpriteLayerInputManager::TouchEvent* e) { World::Current().DestroyImmediate(e); });
    manager->OnUp.Add([&ups](SpriteLayerInputManager::TouchEvent*) { ++ups; });
    Touch(Pixel(-0.5f, 0), Pixel(-0.5f, 0));
    EXPECT_EQ(ups, 0); // the record is gone: nothing more of that touch is reported
    // The click handler is still subscribed, so a second tap is cut short in the same way and no
    // Up from the first arrives late.
    Touch(Pixel(-0.5f, 0), Pixel(-0.5f, 0));
    EXPECT_EQ(ups, 0);
}

TEST_F(SpriteLayerInputTest, ClickBoundsAreStrict) {
    Subscribe();
    manager->clickDelta = 0.25f;
    // 0.25 is exact in binary, so this hits the limit itself: equal is already too late. Searching
    // for "Click" also rules out ClickNone.
    Touch(Pixel(-0.5f, 0), Pixel(-0.5f, 0), 0, 0.25); // up exactly 0.25 s after down
    EXPECT_EQ(Joined(events).find("Click"), std::string::npos);
    events.clear();
    manager->clickDelta = 0.5f;
    manager->clickMoveValid = 0.1f;
    // Both ends lie inside A and 0.125 s is well under the 0.5 s limit, so distance alone decides:
    // 0.125 fails against 0.1 and passes against 0.2 below.
    Touch(Pixel(-0.625f, 0), Pixel(-0.5f, 0), 0, 0.125); // moved 0.125
    EXPECT_EQ(Joined(events).find("Click"), std::string::npos);
    events.clear();
    manager->clickMoveValid = 0.2f;
    Touch(Pixel(-0.625f, 0), Pixel(-0.5f, 0), 0, 0.125);
    EXPECT_NE(Joined(events).find("Click(A,A)"), std::string::npos);
    // A click on nothing has its own distance bound.
    events.clear();
    // A limit of 10 keeps the ordinary click distance from being what stops the click on nothing.
    manager->clickMoveValid = 10;
    manager->clickNoneMoveValid = 0.1f;
    Touch(Pixel(0, 0.75f), Pixel(0, 0.875f), 0, 0.125); // moved 0.125 over nothing
    EXPECT_EQ(Joined(events).find("ClickNone"), std::string::npos);
    events.clear();
    manager->clickNoneMoveValid = 0.2f;
    Touch(Pixel(0, 0.75f), Pixel(0, 0.875f), 0, 0.125);
    EXPECT_NE(Joined(events).find("ClickNone(-,-)"), std::string::npos);
}

TEST_F(SpriteLayerInputTest, MessagesGoToTheTouchedObjectsOrTheReceiver) {
    Touch(Pixel(-0.5f, 0), Pixel(0.5f, 0));
    // Without a receiver, a release over another box is told to both: first the one under the
    // pointer, then the one pressed.
    EXPECT_EQ(Joined(messages), "A.OnDown:? A.OnMove:? B.OnUp:? A.OnUp:?");
    messages.clear();
    GameObject* receiver = GameObject::Create("Receiver");
    receiver->AddComponent<MessageLog>()->Listen({"OnDown", "OnMove", "OnUp", "OnClick", "OnClickNone"});
    manager->messageReceiver = receiver;
    Touch(Pixel(-0.5f, 0), Pixel(-0.5f, 0));
    EXPECT_EQ(Joined(messages), "Receiver.OnDown:? Receiver.OnMove:? Receiver.OnClick:? Receiver.OnUp:?");
    messages.clear();
    Touch(Pixel(0, 0.8f), Pixel(0, 0.8f)); // on nothing
    // A touch on nothing has no object of its own to tell, but the receiver still hears it, again
    // without OnDown.
    EXPECT_EQ(Joined(messages), "Receiver.OnMove:? Receiver.OnClickNone:? Receiver.OnUp:?");
}

// Colliders on layers outside layerMask are not there for the touch: a tap on one is a tap on
// nothing.
TEST_F(SpriteLayerInputTest, OnlyCollidersOnTheLayerMaskAreTouched) {
    Subscribe();
    a->SetLayer(9);
    // Only bit 9 is cleared, so B, left on its own layer, must still respond; that shows the mask
    // filters by layer and does not switch touch off.
    manager->layerMask = ~(1 << 9);
    Touch(Pixel(-0.5f, 0), Pixel(-0.5f, 0));
    EXPECT_EQ(Joined(events), "Move(-,-) ClickNone(-,-) Up(-,-)");
    events.clear();
    Touch(Pixel(0.5f, 0), Pixel(0.5f, 0));
    EXPECT_EQ(Joined(events), "Down(B,-) Move(B,B) Click(B,B) Up(B,B)");
}

TEST_F(SpriteLayerInputTest, TwoFingersAndUiPressesStartNothing) {
    Subscribe();
    auto& input = InputSystem::Current();
    input.InjectTouchDown(0, Pixel(-0.5f, 0));
    // Both fingers land before the next frame, so the manager never sees one finger alone.
    input.InjectTouchDown(1, Pixel(0.5f, 0));
    Frame();
    Frame();
    input.InjectTouchUp(0, Pixel(-0.5f, 0));
    input.InjectTouchUp(1, Pixel(0.5f, 0));
    Frame();
    Frame();
    EXPECT_EQ(Joined(events), "");

    FullScreenUiImage(); // over everything
    Frame();
    Touch(Pixel(-0.5f, 0), Pixel(-0.5f, 0));
    EXPECT_EQ(Joined(events), "");
    // The image still covers the screen; only the check for it is off, so the same tap now reaches
    // the sprites.
    manager->isCheckOnUGUI = false;
    Touch(Pixel(-0.5f, 0), Pixel(-0.5f, 0));
    EXPECT_NE(Joined(events), "");
}

} // namespace
} // namespace shelltest
