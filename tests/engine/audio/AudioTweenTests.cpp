// The volume fade shortcut: it drives what the mixer outputs and dies with its source.
#include "engine/audio/AudioTweens.h"
#include "tests/engine/audio/AudioTest.h"

#include <gtest/gtest.h>
#include <vector>

namespace shelltest {
namespace {

class AudioTweenTest : public AudioTest {};

TEST_F(AudioTweenTest, FadeVolumeLowersTheMixedLevelToSilence) {
    auto* source = Source(ConstantClip(0.5f));
    source->loop = true;
    source->Play();
    engine::Tween fade = engine::FadeVolume(*source, 0.0f, 0.5f).SetEase(engine::Ease::Linear);
    std::vector<float> volumes{source->volume}; // the volume before each frame
    for (int frame = 0; frame < 30; ++frame) {
        Frame(0.02); // 882 output frames each
        volumes.push_back(source->volume);
    }
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(source->volume, 0.0f);
    EXPECT_LT(volumes[10], 0.9f);
    EXPECT_GT(volumes[10], 0.1f);
    // A frame's block is mixed first, at the volume the fade reached by the end of the frame before.
    for (size_t frame = 0; frame < 30; ++frame) {
        ASSERT_LE(volumes[frame + 1], volumes[frame]) << frame;
        const size_t first = frame * OutFrames(0.02);
        ASSERT_NEAR(capture->Sample(first, 0), 0.5f * volumes[frame], 1e-6f) << frame;
        ASSERT_NEAR(capture->Sample(first + OutFrames(0.02) - 1, 1), 0.5f * volumes[frame], 1e-6f) << frame;
    }
    EXPECT_TRUE(source->IsPlaying()); // a fade only changes the volume
}

TEST_F(AudioTweenTest, FadeDiesWithItsSource) {
    auto* source = Source(ConstantClip(0.5f));
    engine::Tween fade = engine::FadeVolume(*source, 0.0f, 1.0f);
    Frame(0.1);
    engine::World::Current().DestroyImmediate(&source->gameObject());
    Frame(0.1);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0);
}

} // namespace
} // namespace shelltest
