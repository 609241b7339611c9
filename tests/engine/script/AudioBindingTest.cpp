// The audio classes as scripts see them: a clip's format, a source played, paused, sought and
// stopped by a script (what the mixer outputs follows), one-shots and the player at a point, the
// listener's global volume and pause, and the volume fade.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavCaptureSink.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/script/Bindings.h"
#include "engine/script/Marshal.h"
#include "engine/script/bindings/AudioBindings.h"
#include "engine/script/bindings/TweenBindings.h"
#include "tests/engine/script/ScriptFixture.h"

#include <gmock/gmock.h>
#include <lua.hpp>
#include <vector>

using namespace engine;
using testing::HasSubstr;

namespace scripttest {

class AudioBindingTest : public ScriptTest {
protected:
    AudioBindingTest() {
        // Built once for the fixture's tests and then shared as const. The tween bindings are
        // needed as well, for the fade and its easing.
        static const auto bindings = [] {
            auto b = std::make_shared<script::Bindings>();
            script::OpenAudioBindings(*b);
            script::OpenTweenBindings(*b);
            return std::shared_ptr<const script::Bindings>(std::move(b));
        }();
        EXPECT_TRUE(lua.Install(bindings).LogIfError());
        auto sink = std::make_unique<WavCaptureSink>();
        // The raw pointer has to be taken before the move below, which hands the sink to the
        // mixer.
        capture = sink.get();
        world->Service<AudioMixer>().SetOutput(std::move(sink));

        // One second of a constant 0.5, mono at the output rate, in the global `clip`.
        clip = AudioClip::Create("tone", AudioMixer::kOutputRate, 1, AudioMixer::kOutputRate);
        // One channel for one second, so the number of samples equals the output rate. A constant
        // signal makes the expected output a plain product of volumes, whatever the position in
        // the clip.
        EXPECT_TRUE(clip->SetData(std::vector<float>(AudioMixer::kOutputRate, 0.5f), 0));
        source = GameObject::Create("speaker")->AddComponent<AudioSource>();
        // Leaves the clip on the Lua stack, and lua_setglobal pops it again, so the stack ends as
        // it began.
        script::PushObject(lua.L(), clip);
        lua_setglobal(lua.L(), "clip");
        Run("source = Engine.GameObject.Find('speaker'):GetComponent(Engine.AudioSource)");
    }
    // The left sample of the last output frame mixed.
    float LastSample() const { return capture->Frames() ? capture->Sample(capture->Frames() - 1, 0) : 0.0f; }

    // Owned by the mixer, so it is valid only as long as the mixer keeps this sink. While nothing
    // has been captured LastSample gives 0, the same value as silence.
    WavCaptureSink* capture = nullptr;
    AudioClip* clip = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioBindingTest, ScriptsPlayPauseSeekAndStopASource) {
    // The length is derived from the format: 44100 samples at 44100 a second make 1 second.
    EXPECT_EQ(
        Eval("clip.name .. ' ' .. clip.length .. ' ' .. clip.channels .. ' ' .. clip.frequency .. ' ' .. "
             "clip.samples .. ' ' .. clip.loadState"),
        "tone 1 1 44100 44100 1");
    // rawequal skips metamethods, so the assert proves that reading `clip` back gives the very
    // same Lua value and not another wrapper of the clip.
    Run(R"(
        source.clip = clip
        source.volume = 0.5
        source.loop = true
        source:Play()
        assert(source.isPlaying and rawequal(source.clip, clip))
    )");
    Frame(0.1);
    // The clip's 0.5 times the source's volume of 0.5.
    EXPECT_FLOAT_EQ(LastSample(), 0.25f);
    Run("source:Pause(); assert(not source.isPlaying)");
    Frame(0.1);
    EXPECT_EQ(LastSample(), 0.0f);
    Run("source:UnPause(); source.time = 0.75");
    EXPECT_NEAR(source->GetTime(), 0.75f, 1e-4f);
    // 0.75 s * 44100 samples a second = 33075.
    EXPECT_EQ(Eval("source.timeSamples"), "33075");
    Frame(0.1);
    EXPECT_FLOAT_EQ(LastSample(), 0.25f);
    Run("source.mute = true");
    Frame(0.1);
    EXPECT_EQ(LastSample(), 0.0f);
    // Stop also rewinds, unlike Pause, after which playing went on.
    Run("source.mute = false; source:Stop(); assert(not source.isPlaying and source.time == 0)");

    // A source counts as playing from the call on, even while it waits. The next frame covers 0.1
    // s of the 0.5 s delay, so the output is still silent.
    Run("source.loop = false; source:PlayDelayed(0.5); assert(source.isPlaying)");
    Frame(0.1);
    EXPECT_EQ(LastSample(), 0.0f); // still waiting out its delay
    // A wrong argument type is reported as a script error that names the class and the method.
    EXPECT_THAT(ErrorOf("source:PlayDelayed('soon')"),
                HasSubstr("invalid arguments to method: AudioSource.PlayDelayed"));

    // The source's reference reads as nil once the clip is destroyed, and the script's own global
    // counts as null. The fixture's `clip` pointer must not be used after this.
    DestroyImmediate(clip);
    EXPECT_EQ(Eval("source.clip == nil and IsNull(clip)"), "true");
}

TEST_F(AudioBindingTest, OneShotsTheListenerAndTheFade) {
    // A one-shot makes the source play although no clip was assigned to it. Its scale multiplies
    // the source's volume: 0.5 * 0.5 * 0.5 = 0.125.
    Run("source.volume = 0.5; source:PlayOneShot(clip, 0.5); assert(source.isPlaying)");
    Frame(0.1);
    EXPECT_FLOAT_EQ(LastSample(), 0.125f);
    Run("Engine.AudioListener.volume = 0.5");
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.5f);
    Frame(0.1);
    // The same one-second shot is still sounding, 0.2 s in, and the listener's volume halves it:
    // 0.125 * 0.5 = 0.0625.
    EXPECT_FLOAT_EQ(LastSample(), 0.0625f);
    Run("Engine.AudioListener.pause = true");
    Frame(0.1);
    EXPECT_EQ(LastSample(), 0.0f);
    EXPECT_EQ(Eval("Engine.AudioListener.pause"), "true");
    // The listener's volume and pause apply to all sources, so both are set back before the next
    // part.
    Run("Engine.AudioListener.pause = false; Engine.AudioListener.volume = 1; source:Stop()");

    // PlayClipAtPoint makes an object of its own at the given position and returns the source on
    // it; for a nil clip it returns nil without an error.
    Run(R"(
        local played = Engine.AudioSource.PlayClipAtPoint(clip, Engine.Vector3(1, 2, 3))
        assert(played.gameObject.name == 'One shot audio')
        assert(played.transform.position == Engine.Vector3(1, 2, 3))
        assert(Engine.AudioSource.PlayClipAtPoint(nil, Engine.Vector3.zero) == nil)
        source.clip = clip
        source.loop = true
        source:Play()
        fade = source:DOFade(0, 0.5):SetEase(Tween.Ease.Linear)
    )");
    // Two frames of 0.25 s cover the whole fade of 0.5 s, so the volume is at its end value and
    // the tween is no longer active.
    Frames(2, 0.25);
    EXPECT_EQ(source->volume, 0.0f);
    EXPECT_EQ(Eval("fade:IsActive()"), "false");
    EXPECT_TRUE(source->IsPlaying()); // a fade changes only the volume
}

} // namespace scripttest
