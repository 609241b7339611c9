// The output side: the device ring buffer and the SDL sink on SDL's dummy driver.
#include "engine/audio/AudioRingBuffer.h"
#include "engine/audio/NullAudioSink.h"
#include "engine/audio/SdlAudioSink.h"
#include "tests/engine/audio/AudioTest.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <numeric>

namespace shelltest {
namespace {

TEST(AudioRingBufferTest, KeepsOrderAcrossTheWrapAndRefusesOverflow) {
    engine::AudioRingBuffer ring(8);
    std::vector<float> in(12);
    std::iota(in.begin(), in.end(), 1.0f);
    EXPECT_EQ(ring.Write(in.data(), 6), 6u);
    std::vector<float> out(12, 0.0f);
    EXPECT_EQ(ring.Read(out.data(), 4), 4u);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(ring.Write(in.data() + 6, 6), 6u); // wraps round the end of the storage
    EXPECT_EQ(ring.Free(), 0u);
    EXPECT_EQ(ring.Write(in.data(), 1), 0u); // full: nothing taken
    EXPECT_EQ(ring.Read(out.data(), 12), 8u);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 8),
              (std::vector<float>{5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(ring.Read(out.data(), 1), 0u);
    EXPECT_EQ(ring.Available(), 0u);
}

class AudioOutputTest : public AudioTest {};

TEST_F(AudioOutputTest, SdlSinkOpensAndClosesOnTheDummyDriver) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<engine::SdlAudioSink> sink = engine::SdlAudioSink::Open(0.25);
    ASSERT_NE(sink, nullptr) << (log.Lines().empty() ? "" : log.Lines().back().message);
    EXPECT_EQ(sink->DriverName(), "dummy");
    auto* sdl = sink.get();
    Mixer().SetOutput(std::move(sink));
    auto* source = Source(RampClip(44100));
    source->loop = true;
    source->Play();
    Frames(3, 0.1);
    // Far more than the buffer holds, at once: the excess is dropped, never blocking the frame.
    Frame(2.0);
    EXPECT_GT(sdl->FramesDropped(), 0u);
    Mixer().SetOutput(nullptr); // closes the device; a null sink takes over
    EXPECT_NE(dynamic_cast<engine::NullAudioSink*>(&Mixer().Output()), nullptr);
    Frame(0.1);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(AudioOutputTest, SdlSinkReportsAMissingDriver) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(engine::SdlAudioSink::Open(), nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Error, "Failed to open audio output"), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace
} // namespace shelltest
