// The order of the frame's phases as scripts and components see it: in every frame, routines resume
// before tweens move, and both run after Update and before LateUpdate.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/Tween.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Events = std::vector<std::string>;

class OrderHost : public Behaviour {
    SHELL_OBJECT(OrderHost, Behaviour)
public:
    Events* events = nullptr;
    void Update() override { events->push_back("Update " + std::to_string(Time::FrameCount())); }
    void LateUpdate() override { events->push_back("LateUpdate " + std::to_string(Time::FrameCount())); }
};

SHELL_DEFINE_TYPE(OrderHost) {}

Routine EveryFrame(Events& events, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
        events.push_back("routine " + std::to_string(Time::FrameCount()));
    }
}

class FrameOrderTest : public shelltest::EngineTest {};

TEST_F(FrameOrderTest, RoutinesResumeBeforeTweensMoveBetweenUpdateAndLateUpdate) {
    Events events;
    auto* go = GameObject::Create("host");
    auto* host = go->AddComponent<OrderHost>();
    host->events = &events;
    Frame(); // Start
    events.clear();

    float value = 0;
    auto tween = Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 10.0f).OnUpdate([&] {
        events.push_back("tween " + std::to_string(Time::FrameCount()));
    });
    StartRoutine(*host, EveryFrame(events, 2));
    events.clear(); // what the creating frame did is not what this test is about
    Frame();
    Frame();
    const int first = Time::FrameCount() - 1;
    const auto at = [](const char* what, int frame) {
        return std::string(what) + " " + std::to_string(frame);
    };
    const Events expected = {at("Update", first),     at("routine", first),       at("tween", first),
                             at("LateUpdate", first), at("Update", first + 1),    at("routine", first + 1),
                             at("tween", first + 1),  at("LateUpdate", first + 1)};
    EXPECT_EQ(events, expected);
    tween.Kill();
}

} // namespace
