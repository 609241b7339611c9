// AudioManager on "[AudioManager]": a looping background player, music voices tracked by GUID and by
// path, and sound effects that remove themselves; clips from the built-in resources or, in file mode,
// the persistent copy or the streaming assets. Owns its players (child objects); main thread.
// Depends on engine/audio, engine/bundle, engine/net, engine/routine and the script utility's GUIDs.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Singleton.h"
#include "engine/routine/Routine.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace shell {

class AudioManager final : public engine::Behaviour, public engine::Singleton<AudioManager> {
    SHELL_OBJECT(AudioManager, engine::Behaviour)
public:
    enum class LoadPath { Resources = 0, StreamingAssets = 1 };

    LoadPath loadPath = LoadPath::Resources; // where clips named by path come from
    std::string searchPath;                  // before a clip path when the call asks for it

    void Awake() override;
    void OnDestroy() override;
    // Stops every tracked voice whose player is gone, or neither loops nor plays.
    void FixedUpdate() override;
    unsigned UpdateMask() const override { return NeedsFixedUpdate; }

    // The listener volume (all sound) and the background player's volume.
    static float volume();
    static void setVolume(float value);
    float bgMusicVolume() const;
    void setBgMusicVolume(float value);
    engine::AudioSource* BgmAudioSource() const { return m_musicAS.Get(); }

    // Nothing while the listener volume is below 0.01. Loads the clip, names it after the path and
    // plays it as an effect; a built-in clip that is missing logs "Sound not found: " + path.
    void PlaySoundEffect(const std::string& resourcePath, float volume = 1.0f, float delay = 0.0f,
                         bool useSearchPath = true);
    // A child object named after the clip plays it once (after delay seconds) and is destroyed when
    // it has played.
    void PlaySoundEffect(engine::AudioClip* clip, float volume = 1.0f, float delay = 0.0f);
    // Destroys the first effect (not looping, not the background player) whose object name contains
    // the path.
    void StopSoundEffect(const std::string& resourcePath);

    // The GUID of the voice playing the path: a live voice of that path is played again if it
    // stopped; otherwise a new voice (built-in clips at once; in file mode when the clip arrives, and
    // then nothing is returned).
    std::optional<std::string> PlayMusic(const std::string& resourcePath, float volume = 1.0f,
                                         bool isLoop = false, bool dontDestroy = true,
                                         bool useSearchPath = true);
    // A new voice "Music_" + GUID playing the clip at once; nothing for no clip. Without dontDestroy
    // the voice ends when a scene is loaded in place of the others.
    std::optional<std::string> PlayMusic(engine::AudioClip* clip, float volume = 1.0f, bool isLoop = false,
                                         bool dontDestroy = true);
    void StopMusicByGUID(const std::string& guid);
    void StopMusicByPath(const std::string& path);
    engine::AudioSource* GetMusicByGUID(const std::string& guid) const;
    engine::AudioSource* GetMusicByPath(const std::string& path) const;

    // Puts the clip on the background player and plays it from the start, unless isContinue is set
    // and that clip is playing there already.
    void PlayBgMusic(const std::string& resourcePath, bool isContinue = true, bool useSearchPath = true);
    void PlayBgMusic(engine::AudioClip* clip, bool isContinue = true);
    void StopBgMusic();
    // Stops and destroys every voice and effect (every child object), and the background music too
    // when asked.
    void StopAll(bool stopBgMusic);

private:
    using ClipContinuation = std::function<void(engine::AudioClip*)>;

    // Loads the clip named by path; the continuation gets it (built-in: at once, also with null for a
    // missing clip; file mode: later, and only on success).
    void LoadClip(const std::string& path, bool useSearchPath, ClipContinuation then);
    engine::Routine FileClipRoutine(std::string path, ClipContinuation then);
    engine::Routine DelayedEffect(engine::Handle<engine::AudioSource> player, float delay);
    // Stops a live voice, forgets it in both maps and destroys its object.
    void EndVoice(engine::AudioSource& player);
    // Ends the voices not kept across scene loads.
    void OnSceneLoaded(engine::LoadSceneMode mode);

    engine::Handle<engine::AudioSource> m_musicAS;
    std::map<std::string, engine::Handle<engine::AudioSource>> m_musicAudio;
    std::map<std::string, engine::Handle<engine::AudioSource>> m_musicPathAudio;
    std::vector<std::string> m_removeGuids;
    std::vector<engine::Handle<engine::AudioSource>> m_sceneVoices; // voices started without dontDestroy
    int m_sceneListener = 0;
};

} // namespace shell
