// The audio manager with a mixer writing into a capture: the volume gate, tracked voices by path and
// GUID with their clean-up, background music continued or restarted, effects with delays that remove
// themselves, stopping effects by name, file mode with the persistent copy first, and StopAll.
#include "assets/AudioManager.h"

#include "assets/bindings/AssetsBindings.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/WavCaptureSink.h"
#include "engine/bundle/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "tests/assets/AssetsTest.h"
#include "tests/support/LuaTestState.h"

using namespace shell;
using bundletest::Put;
using bundletest::WavBytes;

namespace {

// Plays short generated WAV files through the AudioManager and judges the outcome by its child
// objects, its lookups by path and GUID, and the log. Music voices and sound effects appear as
// children of the manager's transform, so counting and naming children shows what is alive. Sounds
// advance as frames are stepped, so a test typically starts a sound, lets Seconds pass and looks
// again. File mode answers only after some frames, so its test waits on a condition instead of a
// fixed time.
class AudioManagerTest : public assetstest::AssetsTest {
protected:
    AudioManagerTest() {
        world->Service<engine::AudioMixer>().SetOutput(std::make_unique<engine::WavCaptureSink>());
        // The listener volume is static and some tests leave it changed (one ends at 0.01, another
        // at 0.25), so each test starts from full volume.
        engine::AudioListener::SetVolume(1.0f);
        // The length is the first argument divided by the sample rate: 800 / 8000 = 0.1 s.
        Put(BuiltIn() / "sounds/click.wav", WavBytes(800, 8000));     // 0.1 s
        Put(BuiltIn() / "sounds/song.wav", WavBytes(8000, 8000));     // 1 s
        Put(BuiltIn() / "sounds/long.wav", WavBytes(3 * 8000, 8000)); // 3 s
        manager = AudioManager::Instance();
    }

    // Counts music voices and effects alike. A manager that has played nothing is expected to have
    // zero children, so the number needs no correction.
    int Children() const { return manager->transform().ChildCount(); }
    std::vector<std::string> ChildNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < Children(); ++i)
            names.push_back(manager->transform().GetChild(i)->gameObject().Name());
        return names;
    }
    // Steps whole frames of 0.05 s, so 1.2 gives 24 frames. The tolerance of 1e-9 absorbs the
    // rounding error of the repeated addition, which could otherwise add one frame too many.
    void Seconds(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05)
            Frame(0.05);
    }

    AudioManager* manager = nullptr;
};

// The gate lies above 0.005 and lets exactly 0.01 through, so the lower bound is inclusive. The
// effect's object carries the path it was asked for as its name.
TEST_F(AudioManagerTest, BelowTheVolumeGateNoEffectIsMade) {
    engine::AudioListener::SetVolume(0.005f);
    manager->PlaySoundEffect("sounds/click");
    // The overload that takes a clip is held to the same gate as the one that takes a path.
    manager->PlaySoundEffect(engine::Resources::Load<engine::AudioClip>("sounds/click"));
    EXPECT_EQ(Children(), 0);
    engine::AudioListener::SetVolume(0.01f);
    manager->PlaySoundEffect("sounds/click");
    EXPECT_EQ(ChildNames(), std::vector<std::string>{"sounds/click"});
}

TEST_F(AudioManagerTest, APathPlaysOneVoiceUntilItEndsAndIsCleanedUp) {
    std::optional<std::string> first = manager->PlayMusic("sounds/song", 0.5f, false);
    ASSERT_TRUE(first);
    // The usual text form of a GUID: 32 hex digits and 4 hyphens.
    EXPECT_EQ(first->size(), 36u);
    EXPECT_EQ(ChildNames(), std::vector<std::string>{"Music_" + *first});
    EXPECT_EQ(manager->GetMusicByGUID(*first), manager->GetMusicByPath("sounds/song"));
    EXPECT_EQ(manager->GetMusicByGUID(*first)->volume, 0.5f);
    EXPECT_EQ(manager->PlayMusic("sounds/song"), first) << "still playing: the same voice";
    EXPECT_EQ(Children(), 1);
    // The clip lasts 1 s, which leaves about four frames for the manager to notice the end and
    // remove the voice.
    Seconds(1.2);
    EXPECT_EQ(manager->GetMusicByGUID(*first), nullptr) << "a non-looping voice removes itself";
    EXPECT_EQ(Children(), 0);
    std::optional<std::string> second = manager->PlayMusic("sounds/song");
    ASSERT_TRUE(second);
    // A new GUID shows that the path no longer leads to the ended voice.
    EXPECT_NE(second, first);
    // A looping voice stays; stopping it by path forgets it under both keys.
    manager->StopMusicByPath("sounds/song");
    // The previous voice was stopped first, because a path that still plays would hand back that
    // voice instead of making a new one.
    std::optional<std::string> looping = manager->PlayMusic("sounds/song", 1, true);
    // Longer than the 1 s clip, so the voice can only still be there because it loops.
    Seconds(1.5);
    EXPECT_TRUE(manager->GetMusicByGUID(*looping));
    manager->StopMusicByPath("sounds/song");
    EXPECT_EQ(manager->GetMusicByGUID(*looping), nullptr);
    EXPECT_EQ(manager->PlayMusic("sounds/none"), std::nullopt);
    EXPECT_EQ(manager->PlayMusic(""), std::nullopt);
    EXPECT_TRUE(log.Contains("PlayMusic got Null or empty resourcePath"));
}

TEST_F(AudioManagerTest, OnlyVoicesKeptAcrossScenesOutliveASceneLoad) {
    // Kept voices live under the persistent manager (asking to keep one is no engine misuse); the
    // others end with the next scene loaded in place of the others, not with an added one.
    engine::AudioClip* song = engine::Resources::Load<engine::AudioClip>("sounds/song");
    // The fourth argument is left out here, and the voice is still expected to survive: keeping a
    // voice across scenes is the default.
    std::optional<std::string> kept = manager->PlayMusic("sounds/long", 1, true);
    std::optional<std::string> clipVoice = manager->PlayMusic(song, 1, true, true);
    // Shares its clip with the kept voice above but gets its own GUID, so one can end while the
    // other plays on.
    std::optional<std::string> sceneVoice = manager->PlayMusic(song, 1, true, false);
    std::optional<std::string> pathVoice = manager->PlayMusic("sounds/song", 1, true, false);
    ASSERT_TRUE(kept && clipVoice && sceneVoice && pathVoice);
    world->Scenes().LoadSceneFromJson(R"({"objects": []})", "Extra", engine::LoadSceneMode::Additive);
    Frame();
    EXPECT_TRUE(manager->GetMusicByGUID(*sceneVoice)) << "an added scene ends nothing";
    world->Scenes().LoadSceneFromJson(R"({"objects": [{"name": "Thing"}]})", "Next",
                                      engine::LoadSceneMode::Single);
    Frame();
    EXPECT_TRUE(manager->GetMusicByGUID(*kept));
    EXPECT_TRUE(manager->GetMusicByGUID(*clipVoice));
    EXPECT_EQ(manager->GetMusicByGUID(*sceneVoice), nullptr);
    EXPECT_EQ(manager->GetMusicByPath("sounds/song"), nullptr);
    EXPECT_EQ(Children(), 2) << "the ended voices' objects are gone";
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
}

TEST_F(AudioManagerTest, BackgroundMusicContinuesOrRestarts) {
    engine::AudioClip* song = engine::Resources::Load<engine::AudioClip>("sounds/long");
    engine::AudioSource* bgm = manager->BgmAudioSource();
    ASSERT_TRUE(bgm);
    EXPECT_TRUE(bgm->loop);
    manager->PlayBgMusic(song, true);
    Seconds(0.5);
    // After 0.5 s of frames the position need only pass 0.3 s, which leaves room for a late start.
    float played = bgm->GetTime();
    EXPECT_GT(played, 0.3f);
    manager->PlayBgMusic(song, true);
    // No frame runs between the two calls, so an equal position is enough; a restart would have
    // put it back near zero.
    EXPECT_GE(bgm->GetTime(), played) << "continues";
    manager->PlayBgMusic(song, false);
    EXPECT_LT(bgm->GetTime(), 0.05f) << "restarts";
    EXPECT_TRUE(bgm->IsPlaying());
    // The flag decides whether the background music is stopped as well.
    manager->StopAll(false);
    EXPECT_TRUE(bgm->IsPlaying());
    manager->StopAll(true);
    EXPECT_FALSE(bgm->IsPlaying());
}

TEST_F(AudioManagerTest, PlayingAgainKeepsWhatPlaysAndSwitchesWhatDiffers) {
    // A path whose voice still plays goes on playing.
    manager->PlayMusic("sounds/long", 1.0f, true);
    Seconds(0.5);
    engine::AudioSource* voice = manager->GetMusicByPath("sounds/long");
    ASSERT_TRUE(voice);
    float played = voice->GetTime();
    EXPECT_GT(played, 0.3f);
    manager->PlayMusic("sounds/long", 1.0f, true);
    EXPECT_GE(voice->GetTime(), played);
    // A looping voice is no sound effect, whatever its name.
    manager->StopSoundEffect("Music_");
    Frame();
    EXPECT_TRUE(manager->GetMusicByPath("sounds/long"));
    // The clean-up keeps a looping voice that is not playing (paused by a script).
    voice->Pause();
    Seconds(0.2);
    EXPECT_EQ(manager->GetMusicByPath("sounds/long"), voice);
    // Continuing background music means the same clip: another clip starts.
    engine::AudioClip* song = engine::Resources::Load<engine::AudioClip>("sounds/song");
    engine::AudioClip* other = engine::Resources::Load<engine::AudioClip>("sounds/click");
    manager->PlayBgMusic(song, true);
    manager->PlayBgMusic(other, true);
    EXPECT_EQ(manager->BgmAudioSource()->clip.Get(), other);
    // An effect plays at its own volume.
    manager->PlaySoundEffect("sounds/click", 0.3f);
    engine::AudioSource* effect = nullptr;
    // The effect call's result is not used here, so its source is found through the child's name,
    // which is the path.
    for (int i = 0; i < Children(); ++i)
        if (manager->transform().GetChild(i)->gameObject().Name() == "sounds/click")
            effect = manager->transform().GetChild(i)->gameObject().GetComponent<engine::AudioSource>();
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->volume, 0.3f);
    EXPECT_TRUE(effect->IsPlaying()); // no delay: at once
}

TEST_F(AudioManagerTest, WhatStoppedPlaysAgainWhenAskedAgain) {
    // A recorded voice that does not play (paused) is played again under its GUID, with the looping
    // asked now.
    std::optional<std::string> guid = manager->PlayMusic("sounds/long", 1.0f, true);
    ASSERT_TRUE(guid);
    engine::AudioSource* voice = manager->GetMusicByGUID(*guid);
    voice->Pause();
    EXPECT_EQ(manager->PlayMusic("sounds/long", 1.0f, false), guid);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_FALSE(voice->loop);
    // The paused voice was reused: no second object was made for the same path.
    EXPECT_EQ(Children(), 1);
    // Continuing background music needs the clip to be playing: a stopped one starts again.
    engine::AudioClip* song = engine::Resources::Load<engine::AudioClip>("sounds/song");
    manager->PlayBgMusic(song, true);
    manager->StopBgMusic();
    manager->PlayBgMusic(song, true);
    EXPECT_TRUE(manager->BgmAudioSource()->IsPlaying());
    // A missing built-in clip leaves the background music as it is.
    manager->PlayBgMusic("sounds/none");
    EXPECT_EQ(manager->BgmAudioSource()->clip.Get(), song);
    EXPECT_TRUE(manager->BgmAudioSource()->IsPlaying());
}

TEST_F(AudioManagerTest, AVoiceDestroyedByAScriptIsForgottenQuietly) {
    std::optional<std::string> guid = manager->PlayMusic("sounds/long", 1.0f, true);
    ASSERT_TRUE(guid);
    // Destroys the object without telling the manager, which still has the voice on record under
    // its GUID and path.
    engine::Destroy(&manager->GetMusicByGUID(*guid)->gameObject());
    // Gives the clean-up several frames to meet the dead voice; it must drop the record without
    // raising an exception.
    Seconds(0.2);
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0);
    std::optional<std::string> again = manager->PlayMusic("sounds/long", 1.0f, true);
    ASSERT_TRUE(again);
    EXPECT_NE(again, guid) << "a new voice";
    EXPECT_TRUE(manager->GetMusicByPath("sounds/long")->IsPlaying());
}

// A delay of 2 s and a clip of 3 s give a life of 5 s. The checks fall at 1.9 s (silent), 2.2 s
// (playing), 4.8 s (still there) and 5.2 s (gone).
TEST_F(AudioManagerTest, ADelayedEffectLivesForItsDelayAndItsLength) {
    manager->PlaySoundEffect("sounds/long", 1.0f, 2.0f);
    ASSERT_EQ(Children(), 1);
    // A handle turns false once its object is destroyed, where a raw pointer would dangle in the
    // last check.
    engine::Handle<engine::GameObject> effect(&manager->transform().GetChild(0)->gameObject());
    Seconds(1.9);
    EXPECT_FALSE(effect->GetComponent<engine::AudioSource>()->IsPlaying());
    Seconds(0.3);
    EXPECT_TRUE(effect->GetComponent<engine::AudioSource>()->IsPlaying());
    Seconds(2.6);
    EXPECT_TRUE(effect) << "at 4.8 s";
    Seconds(0.4);
    EXPECT_FALSE(effect) << "at 5.2 s";
    manager->PlaySoundEffect("sounds/click");
    Seconds(0.2);
    EXPECT_EQ(Children(), 0) << "an effect without delay goes after its length";
}

TEST_F(AudioManagerTest, StopSoundEffectStopsOnlyTheFirstMatch) {
    manager->PlaySoundEffect("sounds/long");
    manager->PlaySoundEffect("sounds/long");
    manager->PlayMusic("sounds/long");
    // Part of a name is enough to match: "long" is found in "sounds/long". Two effects match, and
    // only one may go.
    manager->StopSoundEffect("long");
    Frame();
    std::vector<std::string> names = ChildNames();
    ASSERT_EQ(names.size(), 2u);
    // The remaining children keep their order, so the second effect now comes before the music
    // voice.
    EXPECT_EQ(names[0], "sounds/long");
    EXPECT_TRUE(names[1].starts_with("Music_"));
    manager->PlaySoundEffect("sounds/none");
    EXPECT_TRUE(log.Contains("Sound not found: sounds/none"));
    manager->StopAll(false);
    Frame();
    EXPECT_EQ(Children(), 0);
}

TEST_F(AudioManagerTest, FileModeReadsThePersistentCopyFirst) {
    manager->loadPath = AudioManager::LoadPath::StreamingAssets;
    // Put in front of the requested name, so "a.wav" is read from "audio/a.wav" below each folder.
    manager->searchPath = "audio/";
    Put(Streaming() / "audio/a.wav", WavBytes(800, 8000));
    // Both copies last about 0.1 s and differ in sample rate, so the clip's frequency tells which
    // one was read.
    Put(Persistent() / "audio/a.wav", WavBytes(1100, 11025));
    EXPECT_EQ(manager->PlayMusic("a.wav"), std::nullopt) << "file mode answers later";
    // The voice is recorded under the path as requested, without the search path.
    ASSERT_TRUE(FramesUntil([&] { return manager->GetMusicByPath("a.wav") != nullptr; }));
    EXPECT_EQ(manager->GetMusicByPath("a.wav")->clip->Frequency(), 11025);
    // The last argument turns the search path off, so the file is sought directly in the folders,
    // where no copy lies.
    manager->PlayBgMusic("a.wav", true, false);
    manager->PlaySoundEffect("none.wav");
    // Waiting for the log line makes sure that a file request has been answered before the empty
    // clip is checked.
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("Sound not found: "); }));
    EXPECT_EQ(manager->BgmAudioSource()->clip, nullptr) << "a.wav without the search path does not exist";
    manager->PlayBgMusic("a.wav");
    ASSERT_TRUE(FramesUntil([&] { return manager->BgmAudioSource()->IsPlaying(); }));
    EXPECT_EQ(manager->BgmAudioSource()->clip->Name(), "a.wav");
}

TEST_F(AudioManagerTest, ScriptsPlayAndStop) {
    shelltest::LuaTestState lua(&OpenAssetsBindings);
    // guid is a global so that the later Eval calls can read it, while m is local to this chunk.
    lua.Run(R"(
        local m = AudioManager.Instance
        guid = m:PlayMusic("sounds/song", 0.7, true)
        m:PlaySoundEffect("sounds/click", 1, 0.5)
        m.bgMusicVolume = 0.25
    )");
    EXPECT_EQ(lua.Eval("#guid"), "36");
    EXPECT_EQ(lua.Eval("AudioManager.Instance:GetMusicByPath('sounds/song') == "
                       "AudioManager.Instance:GetMusicByGUID(guid)"),
              "true");
    EXPECT_EQ(manager->bgMusicVolume(), 0.25f);
    // One music voice and one effect: the effect's object exists from the call on, even while its
    // 0.5 s delay runs.
    EXPECT_EQ(Children(), 2);
    lua.Run("AudioManager.Instance:StopMusicByGUID(guid); AudioManager.volume = 0.5");
    EXPECT_EQ(manager->GetMusicByPath("sounds/song"), nullptr);
    EXPECT_EQ(engine::AudioListener::Volume(), 0.5f);
    // The volume can be reached through the class and through the instance, and both act on the
    // listener: 0.5 / 2 = 0.25.
    lua.Run("AudioManager.Instance.volume = AudioManager.Instance.volume / 2");
    EXPECT_EQ(engine::AudioListener::Volume(), 0.25f);
    EXPECT_EQ(lua.Eval("AudioManager.LoadPath.StreamingAssets"), "1");
}

} // namespace
