// Handlers of a frame phase run by their order key, whatever the order they were added in; a
// handler removed by an earlier one of the same phase does not run.
#include "engine/core/World.h"
#include "engine/threads/MainThreadQueue.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Registers handlers that append a name to a vector, runs whole frames and compares the vector
// with the expected sequence. Handlers capture locals of the test by reference, so those locals
// have to outlive the frames that are run.
class WorldPhasesTest : public shelltest::EngineTest {};

TEST_F(WorldPhasesTest, HandlersRunByOrderKeyNotByAddition) {
    std::vector<std::string> ran;
    world->AddPhaseHandler(FramePhase::NativeMessages, PhaseOrder::AudioMix, [&] { ran.push_back("mix"); });
    world->AddPhaseHandler(FramePhase::NativeMessages, PhaseOrder::BundleLoads,
                           [&] { ran.push_back("bundles"); });
    world->AddPhaseHandler(FramePhase::EndOfFrame, PhaseOrder::EndOfFrameWaits,
                           [&] { ran.push_back("waits"); });
    world->AddPhaseHandler(FramePhase::NativeMessages, PhaseOrder::WebRequests,
                           [&] { ran.push_back("web"); });
    world->AddPhaseHandler(FramePhase::EndOfFrame, PhaseOrder::Screenshots, [&] { ran.push_back("shot"); });
    world->AddPhaseHandler(FramePhase::NativeMessages, PhaseOrder::WebRequests,
                           [&] { ran.push_back("web2"); });
    world->MainThread().Post([&] { ran.push_back("queue"); });
    Frame();
    // Work posted to the main thread queue runs ahead of the NativeMessages handlers, although it
    // was posted last. The two WebRequests handlers share a key and keep the order in which they
    // were added.
    EXPECT_EQ(ran, (std::vector<std::string>{"queue", "web", "web2", "bundles", "mix", "shot", "waits"}));
}

TEST_F(WorldPhasesTest, AHandlerRemovedByAnEarlierOneOfItsPhaseDoesNotRun) {
    std::vector<std::string> ran;
    // Declared before the first handler so that it can be captured by reference. The id is filled
    // in afterwards, and the handler reads it when the frame runs.
    int later = 0;
    world->AddPhaseHandler(FramePhase::Input, PhaseOrder::InputSampling, [&] {
        ran.push_back("first");
        world->RemovePhaseHandler(later);
    });
    later =
        world->AddPhaseHandler(FramePhase::Input, PhaseOrder::EventSystem, [&] { ran.push_back("second"); });
    Frames(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "first"}));
}

} // namespace
