// What the mixer really outputs: sums, gains, the listener's volume and pause, delays, loops, seeks,
// one-shots and resampling, checked sample by sample in a WAV capture.
#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/engine/audio/AudioTest.h"

#include <gtest/gtest.h>

namespace shelltest {
namespace {

using engine::AudioListener;
using engine::AudioMixer;

// Plays sources through the real mixer and compares its output with values worked out by hand.
// Each Frame call mixes one block into the capture, so capture indexes run on through a test: at
// 44100 Hz a 0.1 s frame adds 4410 output frames, silent or not. Clips made at the output rate
// advance one clip frame per output frame, and the Ramp values show which clip frame was heard.
// The tolerance is far below Ramp's step of 0.0002, so being off by a single frame fails.
constexpr float kTolerance = 1e-6f;

class AudioMixerTest : public AudioTest {};

TEST_F(AudioMixerTest, MixesExactlyTheUnscaledFrameTime) {
    engine::Time::SetTimeScale(0.0f); // scaled time stops; audio does not
    Frames(60, 1.0 / 60.0);
    // 60 frames of 735 output frames each make exactly one second.
    EXPECT_EQ(Mixer().MixedFrames(), AudioMixer::kOutputRate); // no drift from rounding per frame
    Frame(0.1);
    EXPECT_EQ(capture->Frames(), size_t(AudioMixer::kOutputRate) + OutFrames(0.1));
}

TEST_F(AudioMixerTest, TwoSourcesSum) {
    // The right channel is the negated left, so swapped or blended channels would fail. The mono
    // constant must reach both sides at full level.
    auto* stereo =
        MakeClip("stereo", 44100, 2, 44100, [](int64_t i, int c) { return c == 0 ? Ramp(i) : -Ramp(i); });
    Source(ConstantClip(0.25f))->Play();
    Source(stereo)->Play();
    Frame(0.1);
    ASSERT_EQ(capture->Frames(), OutFrames(0.1));
    for (size_t i = 0; i < capture->Frames(); ++i) {
        ASSERT_NEAR(capture->Sample(i, 0), 0.25f + Ramp(int64_t(i)), kTolerance) << i;
        ASSERT_NEAR(capture->Sample(i, 1), 0.25f - Ramp(int64_t(i)), kTolerance) << i;
    }
}

// The expected gain is the source volume, limited to 1, times the listener's volume, or 0 when
// muted. A source volume of 2 therefore gives 1, while a listener volume of 2 really doubles the
// level, from 0.4 to 0.8.
TEST_F(AudioMixerTest, SourceVolumeMuteAndListenerVolumeScale) {
    struct Case {
        float volume;
        bool mute;
        float listener;
        float gain;
    } cases[] = {{0.5f, false, 1.0f, 0.5f}, {1.0f, true, 1.0f, 0.0f},  {0.5f, false, 0.5f, 0.25f},
                 {2.0f, false, 1.0f, 1.0f}, {1.0f, false, 0.0f, 0.0f}, {1.0f, false, 2.0f, 2.0f}};
    auto* source = Source(ConstantClip(0.4f));
    source->loop = true;
    source->Play();
    // First output frame of the current case. Checking from there shows that new settings hold
    // from the very start of the next block, with no ramp between the levels.
    size_t from = 0;
    for (const Case& c : cases) {
        source->volume = c.volume;
        source->mute = c.mute;
        AudioListener::SetVolume(c.listener);
        Frame(0.01);
        for (size_t i = from; i < capture->Frames(); ++i)
            ASSERT_NEAR(capture->Sample(i, 1), 0.4f * c.gain, kTolerance)
                << "volume " << c.volume << " mute " << c.mute << " listener " << c.listener;
        from = capture->Frames();
    }
    EXPECT_TRUE(source->IsPlaying()); // muted or silenced, it still plays on
}

TEST_F(AudioMixerTest, ListenerPauseSilencesAndResumesWhereItWas) {
    auto* source = Source(RampClip(44100));
    source->Play();
    Frame(0.1);
    AudioListener::SetPaused(true);
    EXPECT_TRUE(AudioListener::Paused());
    Frame(0.1);
    // SilentFrom looks as far as the end of the capture, so this must be checked before sound
    // resumes.
    EXPECT_TRUE(SilentFrom(OutFrames(0.1)));
    EXPECT_EQ(source->GetTimeSamples(), int(OutFrames(0.1)));
    AudioListener::SetPaused(false);
    Frame(0.1);
    ASSERT_EQ(capture->Frames(), OutFrames(0.3));
    // Output continues at frame 8820 after the silence, but the clip continues at 4410, where it
    // was paused.
    for (size_t i = 0; i < OutFrames(0.1); ++i)
        ASSERT_NEAR(capture->Sample(OutFrames(0.2) + i, 0), Ramp(int64_t(OutFrames(0.1) + i)), kTolerance)
            << i;
}

TEST_F(AudioMixerTest, DelayedPlayStartsOnItsFrame) {
    Frame(1.0 / 60.0); // the audio clock is at 735 frames
    auto* source = Source(RampClip(44100));
    source->PlayDelayed(0.03f); // 1323 frames later: inside the third frame's block
    // A source waiting for its delayed start already counts as playing.
    EXPECT_TRUE(source->IsPlaying());
    Frames(6, 1.0 / 60.0);
    // 0.03 s * 44100 = 1323, so sound begins at output frame 2058. That is 588 frames into the
    // block covering 1470 to 2204, which proves the start is not rounded to a block edge. Ramp(0)
    // is 0.01, not zero, so the first clip frame is found.
    EXPECT_EQ(FirstSound(), 735 + 1323);
    EXPECT_NEAR(capture->Sample(735 + 1323, 0), Ramp(0), kTolerance);
    EXPECT_NEAR(capture->Sample(735 + 1324, 0), Ramp(1), kTolerance);
}

TEST_F(AudioMixerTest, DelayHoldsWhileTheListenerIsPaused) {
    auto* source = Source(RampClip(44100));
    source->PlayDelayed(0.05f);
    AudioListener::SetPaused(true);
    Frame(0.1);
    AudioListener::SetPaused(false);
    Frame(0.1);
    // The delay runs on a clock that stops with the listener: 4410 paused frames pass first, then
    // the full 2205 of the delay, giving 6615.
    EXPECT_EQ(FirstSound(), int64_t(OutFrames(0.1) + OutFrames(0.05)));
}

TEST_F(AudioMixerTest, LoopWrapsAndEndsAtTheCycleWhenLoopIsCleared) {
    auto* source = Source(RampClip(1000));
    source->loop = true;
    source->Play();
    Frame(0.1);
    for (size_t i = 0; i < capture->Frames(); ++i)
        ASSERT_NEAR(capture->Sample(i, 0), Ramp(int64_t(i % 1000)), kTolerance) << i;
    // Cleared in the middle of a cycle: 4410 frames are four whole cycles and 410 frames of the
    // fifth.
    source->loop = false;
    Frame(0.1);
    // With 4410 frames played this is (4 + 1) * 1000 = 5000, so the fifth cycle finishes before
    // silence begins.
    const size_t end = (OutFrames(0.1) / 1000 + 1) * 1000; // the cycle under way when loop went off
    EXPECT_NEAR(capture->Sample(end - 1, 0), Ramp(999), kTolerance);
    EXPECT_TRUE(SilentFrom(end));
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioMixerTest, ClipPlaysOnceAndStops) {
    auto* source = Source(RampClip(1000));
    source->Play();
    Frame(0.1);
    EXPECT_NEAR(capture->Sample(999, 0), Ramp(999), kTolerance);
    EXPECT_TRUE(SilentFrom(1000));
    EXPECT_FALSE(source->IsPlaying());
    // A clip that runs out rewinds to its start, just as Stop does.
    EXPECT_EQ(source->GetTimeSamples(), 0);
}

// Two positions move separately here: the capture grows with each Frame, while the source's place
// in the clip holds, jumps or rewinds. Each check reads the first output frame of the latest block
// and names the clip frame that should be there.
TEST_F(AudioMixerTest, PauseStopAndSeekPositions) {
    auto* source = Source(RampClip(44100));
    source->Play();
    Frame(0.1);
    const int at = int(OutFrames(0.1));
    EXPECT_EQ(source->GetTimeSamples(), at);
    EXPECT_NEAR(source->GetTime(), 0.1f, 1e-6f);

    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    Frame(0.1);
    EXPECT_TRUE(SilentFrom(size_t(at)));
    EXPECT_EQ(source->GetTimeSamples(), at);

    source->UnPause();
    Frame(0.01);
    EXPECT_NEAR(capture->Sample(OutFrames(0.2), 0), Ramp(at), kTolerance);

    source->Pause();
    source->Play(); // Play on a paused source resumes
    // 4410 frames before the pause and 441 after UnPause give 4851; Play on the paused source must
    // not rewind it.
    const int resumed = source->GetTimeSamples();
    Frame(0.01);
    EXPECT_NEAR(capture->Sample(OutFrames(0.21), 0), Ramp(resumed), kTolerance);

    source->SetTimeSamples(30000); // seek while playing
    Frame(0.01);
    EXPECT_NEAR(capture->Sample(OutFrames(0.22), 0), Ramp(30000), kTolerance);

    // Unlike Pause, Stop gives up the position, so GetTimeSamples falls back to 0.
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->GetTimeSamples(), 0);
    Frame(0.01);
    EXPECT_TRUE(SilentFrom(OutFrames(0.23)));

    source->SetTime(0.5f); // set while stopped: where the next Play starts
    EXPECT_EQ(source->GetTimeSamples(), 22050);
    source->Play();
    Frame(0.01);
    EXPECT_NEAR(capture->Sample(OutFrames(0.24), 0), Ramp(22050), kTolerance);

    source->Play(); // Play while playing restarts
    Frame(0.01);
    EXPECT_NEAR(capture->Sample(OutFrames(0.25), 0), Ramp(0), kTolerance);

    source->SetTime(99.0f); // clamped to the clip
    // A seek past the end lands on the last valid frame, 44099, not on the length 44100.
    EXPECT_EQ(source->GetTimeSamples(), 44099);
}

TEST_F(AudioMixerTest, OneShotPlaysOverAPlayingClip) {
    auto* source = Source(ConstantClip(0.25f));
    source->loop = true;
    source->volume = 0.5f;
    source->Play();
    Frame(0.1);
    auto* shot = RampClip(1000);
    source->PlayOneShot(shot, 0.5f);
    source->Play(); // restarting the clip leaves the one-shot alone
    Frame(0.1);
    const size_t from = OutFrames(0.1);
    for (size_t i = 0; i < OutFrames(0.1); ++i) {
        // A one-shot is scaled by its own volume and the source's: 0.5 * 0.5. The looping clip
        // adds 0.25 * 0.5 = 0.125, so the first frame should be 0.125 + 0.01 * 0.25 = 0.1275, and
        // after 1000 frames only the loop remains.
        const float expected = 0.25f * 0.5f + (i < 1000 ? Ramp(int64_t(i)) * 0.5f * 0.5f : 0.0f);
        ASSERT_NEAR(capture->Sample(from + i, 0), expected, kTolerance) << i;
    }
    source->PlayOneShot(shot);
    source->Stop(); // stops one-shots too
    EXPECT_FALSE(source->IsPlaying());
    Frame(0.1);
    EXPECT_TRUE(SilentFrom(OutFrames(0.2)));
}

TEST_F(AudioMixerTest, OneShotAloneCountsAsPlaying) {
    // The source has no clip of its own, so anything heard or reported as playing comes from the
    // one-shot.
    auto* source = Source(nullptr);
    source->PlayOneShot(RampClip(441));
    EXPECT_TRUE(source->IsPlaying());
    Frame(0.1);
    EXPECT_EQ(FirstSound(), 0);
    EXPECT_TRUE(SilentFrom(441));
    EXPECT_FALSE(source->IsPlaying());
    source->PlayOneShot(nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "null AudioClip"), 1);
}

TEST_F(AudioMixerTest, OtherRatesAndPitchResampleLinearly) {
    // Starts at 0.001, so no frame is mistaken for silence, and neighbours differ, so a midpoint
    // can be told from either of them.
    auto value = [](int64_t i) { return 0.001f * float(i + 1); };
    auto* half = Source(MakeClip("half rate", 1000, 1, 22050, [&](int64_t i, int) { return value(i); }));
    half->Play();
    Frame(0.01);
    // At half the output rate the clip moves half a frame per output frame. Even outputs are clip
    // frames and odd ones the mean of two: 0.001, 0.0015, 0.002 and so on.
    for (size_t k = 0; k < 200; ++k) {
        ASSERT_NEAR(capture->Sample(2 * k, 0), value(int64_t(k)), kTolerance) << k;
        ASSERT_NEAR(capture->Sample(2 * k + 1, 1), (value(int64_t(k)) + value(int64_t(k) + 1)) / 2,
                    kTolerance)
            << k;
    }
    half->Stop();

    // Restarts the capture at index 0, so the second part need not allow for the 441 frames
    // already mixed.
    capture->Clear();
    half->clip = MakeClip("fast", 1000, 1, 44100, [&](int64_t i, int) { return value(i); });
    half->pitch = 2.0f;
    half->Play();
    Frame(0.02);
    // Pitch 2 takes every second clip frame, so 1000 clip frames are used up after 500 output
    // frames, well inside the 882 mixed.
    for (size_t k = 0; k < 500; ++k)
        ASSERT_NEAR(capture->Sample(k, 0), value(int64_t(2 * k)), kTolerance) << k;
    EXPECT_TRUE(SilentFrom(500));
}

TEST_F(AudioMixerTest, DestroyedSourcesAndClipsFallSilent) {
    auto* clip = ConstantClip(0.5f);
    auto* source = Source(clip);
    source->loop = true;
    source->Play();
    auto* other = Source(ConstantClip(0.25f), "Other");
    other->loop = true;
    other->Play();
    Frame(0.01);
    // Destroying the object takes its source out of the mix. The other source keeps its 0.25, so
    // the check below also shows that only one was removed.
    engine::World::Current().DestroyImmediate(&source->gameObject());
    Frame(0.01);
    EXPECT_NEAR(capture->Sample(OutFrames(0.01), 0), 0.25f, kTolerance);
    // Here the source survives and only its clip goes; the source must fall silent and stop
    // reporting that it plays.
    engine::World::Current().DestroyImmediate(other->clip.Get());
    Frame(0.01);
    EXPECT_TRUE(SilentFrom(OutFrames(0.02)));
    EXPECT_FALSE(other->IsPlaying());
}

TEST_F(AudioMixerTest, PlayClipAtPointDestroysItsObjectWhenDone) {
    auto* clip = RampClip(4410); // 0.1 s
    // Held by handle because the object destroys itself; a raw pointer would dangle after the
    // second frame below.
    engine::Handle<engine::AudioSource> source = engine::AudioSource::PlayClipAtPoint(clip, {1, 2, 3}, 0.5f);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->gameObject().Name(), "One shot audio");
    EXPECT_EQ(source->transform().Position(), engine::Vector3(1, 2, 3));
    Frame(0.05);
    EXPECT_TRUE(source);
    // Brings the total to 4410 frames, the clip's whole length. The object is gone by the end of
    // this same frame, yet its last sample, 4409, was still mixed.
    Frame(0.05);
    EXPECT_FALSE(source);
    EXPECT_NEAR(capture->Sample(4409, 0), Ramp(4409) * 0.5f, kTolerance);

    engine::Handle<engine::AudioSource> stopped = engine::AudioSource::PlayClipAtPoint(clip, {}, 1.0f);
    // Ending early counts as done as well: the next frame removes the object though the clip never
    // ran out.
    stopped->Stop();
    Frame(0.01);
    EXPECT_FALSE(stopped);
    EXPECT_EQ(engine::AudioSource::PlayClipAtPoint(nullptr, {}), nullptr);
}

TEST_F(AudioMixerTest, PlayOnAwakeAndDisabledSources) {
    auto* go = engine::GameObject::Create("Music");
    // Made inactive before the source is added, so playOnAwake cannot trigger while the clip is
    // still unset.
    go->SetActive(false);
    auto* source = go->AddComponent<engine::AudioSource>();
    source->clip = RampClip(44100);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(log.Count(engine::LogType::Warning, "can not play a disabled audio source"), 1);

    go->SetActive(true); // playOnAwake plays when the source becomes enabled
    EXPECT_TRUE(source->IsPlaying());
    source->SetEnabled(false); // and disabling stops it
    EXPECT_FALSE(source->IsPlaying());
    source->playOnAwake = false;
    // playOnAwake is consulted on each enable, not just the first, so with the flag cleared this
    // one stays silent.
    source->SetEnabled(true);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioMixerTest, DeferredClipLoadsOnPlay) {
    std::vector<float> samples(2000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = Ramp(int64_t(i));
    auto bytes = Encode(samples, 1, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    auto* clip = engine::AudioClip::Decode("deferred", bytes, {.preloadAudioData = false});
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->LoadState(), engine::AudioDataLoadState::Unloaded);
    // Play decodes the clip before it returns: the state is already Loaded on the next line,
    // before a frame has been mixed.
    Source(clip)->Play();
    EXPECT_EQ(clip->LoadState(), engine::AudioDataLoadState::Loaded);
    Frame(0.01);
    EXPECT_NEAR(capture->Sample(100, 0), Ramp(100), kTolerance);
}

} // namespace
} // namespace shelltest
