// Players, voices, effects and the per-step clean-up. Effects are destroyed with the engine's
// delayed Destroy (scaled time), so a paused game keeps them.
#include "assets/AudioManager.h"

#include "assets/AssetLocation.h"
#include "assets/PathUtil.h"
#include "engine/audio/AudioListener.h"
#include "engine/bundle/DownloadHandlerAudioClip.h"
#include "engine/bundle/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/routine/RoutineScheduler.h"
#include "scripting/Util.h"

#include <algorithm>

namespace shell {

// Plays background music on the manager's own source, and music voices and effects on child
// objects. A request by path goes through LoadClip, which calls its continuation at once for a
// built-in clip or later from FileClipRoutine, and the continuation passes the clip to the
// overload that plays it. Voices are held by GUID in m_musicAudio and, when started by path, also
// in m_musicPathAudio; EndVoice removes a voice from both. FixedUpdate ends voices that have
// finished, while each effect has its own destruction arranged when it starts.
SHELL_DEFINE_TYPE(AudioManager) {
    type.Field("loadPath", &AudioManager::loadPath).Field("searchPath", &AudioManager::searchPath);
}

void AudioManager::Awake() {
    if (!ClaimSingleton())
        return;
    m_musicAS = GetComponent<engine::AudioSource>();
    // A source already on the object keeps its own settings; only one added here is made to loop.
    if (!m_musicAS) {
        m_musicAS = gameObject().AddComponent<engine::AudioSource>();
        m_musicAS->loop = true;
        m_musicAS->playOnAwake = false;
    }
    m_sceneListener = engine::World::Current().Scenes().SceneLoaded().Add(
        [this](engine::Scene&, engine::LoadSceneMode mode) { OnSceneLoaded(mode); });
}

void AudioManager::OnDestroy() {
    if (m_sceneListener)
        engine::World::Current().Scenes().SceneLoaded().Remove(m_sceneListener);
}

void AudioManager::OnSceneLoaded(engine::LoadSceneMode mode) {
    if (mode != engine::LoadSceneMode::Single)
        return;
    std::vector<engine::Handle<engine::AudioSource>> ending;
    // The swap leaves the member list empty for the voices of the new scene. Handles whose player
    // has already ended are skipped below.
    ending.swap(m_sceneVoices);
    for (auto& voice : ending)
        if (engine::AudioSource* player = voice.Get())
            EndVoice(*player);
}

float AudioManager::volume() {
    return engine::AudioListener::Volume();
}
void AudioManager::setVolume(float value) {
    engine::AudioListener::SetVolume(value);
}
float AudioManager::bgMusicVolume() const {
    // Reads as 0 while there is no background player, for example before Awake.
    return m_musicAS ? m_musicAS->volume : 0.0f;
}
void AudioManager::setBgMusicVolume(float value) {
    if (m_musicAS)
        m_musicAS->volume = value;
}

void AudioManager::LoadClip(const std::string& path, bool useSearchPath, ClipContinuation then) {
    // The prefix is joined without a separator, so it must bring its own slash: "Audio/" and
    // "click" give "Audio/click".
    std::string full = (useSearchPath ? searchPath : std::string()) + path;
    if (loadPath == LoadPath::Resources) {
        then(engine::Resources::Load<engine::AudioClip>(full));
        return;
    }
    engine::StartRoutine(*this, FileClipRoutine(full, std::move(then)));
}

engine::Routine AudioManager::FileClipRoutine(std::string path, ClipContinuation then) {
    std::string url =
        (PersistentFileExists(path) ? PathUtil::persistentDataPath() : PathUtil::streamingAssetPath()) + path;
    engine::WebRequest request(url, std::make_unique<engine::DownloadHandlerAudioClip>(path));
    request.SendWebRequest();
    // The request lives in the coroutine's frame across the wait, so the pointer captured below
    // stays valid until the routine ends.
    engine::WebRequest* sent = &request;
    // A named wait: GCC 12 mishandles lambda temporaries with captures inside co_await.
    engine::Wait done = engine::WaitUntil([sent] { return sent->IsDone(); });
    co_await std::move(done);
    if (request.Result() != engine::WebRequestResult::Success) {
        engine::Log::Warning("Sound not found: " + request.Error());
        co_return;
    }
    if (then)
        then(engine::DownloadHandlerAudioClip::GetContent(request));
}

void AudioManager::PlaySoundEffect(const std::string& resourcePath, float effectVolume, float delay,
                                   bool useSearchPath) {
    // Testing before the load spares the work when the sound is off. The clip overload tests
    // again, since the volume can drop while a file is loading.
    if (volume() < 0.01f)
        return;
    const bool builtIn = loadPath == LoadPath::Resources;
    LoadClip(resourcePath, useSearchPath,
             [this, resourcePath, effectVolume, delay, builtIn](engine::AudioClip* clip) {
                 if (!clip) {
                     // FileClipRoutine logs its own failures and never calls back after one, so
                     // the warning here is for built-in clips.
                     if (builtIn)
                         engine::Log::Warning("Sound not found: " + resourcePath);
                     return;
                 }
                 // The clip's name becomes the name of the effect object, which is what
                 // StopSoundEffect searches.
                 clip->SetName(resourcePath);
                 PlaySoundEffect(clip, effectVolume, delay);
             });
}

void AudioManager::PlaySoundEffect(engine::AudioClip* clip, float effectVolume, float delay) {
    if (!clip || volume() < 0.01f)
        return;
    engine::GameObject* effect = engine::GameObject::Create(clip->Name());
    effect->transform().SetParent(&transform(), false);
    effect->transform().SetPosition({0, 0, 0});
    auto* player = effect->AddComponent<engine::AudioSource>();
    player->playOnAwake = false;
    player->loop = false;
    player->volume = effectVolume;
    player->clip = clip;
    // A negative delay counts as none.
    if (delay <= 0) {
        player->Play();
        // The end is booked at the start: the object of a 2 second clip is destroyed 2 seconds
        // from now, with no routine needed.
        engine::Destroy(effect, clip->Length());
    } else {
        engine::StartRoutine(*this, DelayedEffect(player, delay));
    }
}

engine::Routine AudioManager::DelayedEffect(engine::Handle<engine::AudioSource> player, float delay) {
    co_await engine::WaitForSeconds(delay);
    // StopSoundEffect or StopAll may have destroyed the object during the delay, so the handle is
    // tested after each wait.
    if (!player)
        co_return;
    player->Play();
    // With a delay of 1 and a clip of 2 seconds, the effect plays at 1 and is destroyed at 3. If
    // the clip is gone by now the wait is 0.
    co_await engine::WaitForSeconds(player->clip ? player->clip->Length() : 0.0f);
    if (player)
        engine::Destroy(&player->gameObject());
}

void AudioManager::StopSoundEffect(const std::string& resourcePath) {
    // One call ends at most one effect. Looping players are passed over, which spares looped music
    // voices.
    for (engine::AudioSource* player : gameObject().GetComponentsInChildren<engine::AudioSource>(true))
        if (player != m_musicAS.Get() && !player->loop &&
            player->gameObject().Name().find(resourcePath) != std::string::npos) {
            engine::Destroy(&player->gameObject());
            return;
        }
}

std::optional<std::string> AudioManager::PlayMusic(const std::string& resourcePath, float musicVolume,
                                                   bool isLoop, bool dontDestroy, bool useSearchPath) {
    if (resourcePath.empty()) {
        engine::Log::Warning("PlayMusic got Null or empty resourcePath");
        return std::nullopt;
    }
    if (engine::AudioSource* live = GetMusicByPath(resourcePath)) {
        // A voice that is still playing is left untouched. A stopped one takes the new isLoop, but
        // the volume and dontDestroy of this call are not applied to either.
        if (!live->IsPlaying()) {
            live->loop = isLoop;
            live->Play();
        }
        // The path map holds players, not GUIDs, so the GUID is found by comparing players.
        for (auto& [guid, player] : m_musicAudio)
            if (player.Get() == live)
                return guid;
        return std::nullopt;
    }
    // Built-in clips arrive before LoadClip returns; file-mode clips later, when nobody waits for the GUID.
    auto started = std::make_shared<std::optional<std::string>>();
    LoadClip(resourcePath, useSearchPath,
             [this, started, resourcePath, musicVolume, isLoop, dontDestroy](engine::AudioClip* clip) {
                 if (!clip)
                     return;
                 clip->SetName(resourcePath);
                 *started = PlayMusic(clip, musicVolume, isLoop, dontDestroy);
                 // PlayMusic has just stored the voice under this GUID. Both maps now point to the
                 // same player, which lets EndVoice clear them together.
                 if (*started)
                     m_musicPathAudio[resourcePath] = m_musicAudio[**started];
             });
    // In file mode the voice is reached by its path once the clip has arrived, through
    // GetMusicByPath or StopMusicByPath.
    return loadPath == LoadPath::Resources ? *started : std::nullopt;
}

std::optional<std::string> AudioManager::PlayMusic(engine::AudioClip* clip, float musicVolume, bool isLoop,
                                                   bool dontDestroy) {
    if (!clip)
        return std::nullopt;
    // A fresh GUID for each call lets the same clip play in several voices at once.
    std::string guid = Util::GUID();
    engine::GameObject* voice = engine::GameObject::Create("Music_" + guid);
    voice->transform().SetParent(&transform(), false);
    // A voice lives under the manager's persistent object, so it outlives scene loads by itself;
    // one started without dontDestroy is ended by the next scene load.
    auto* player = voice->AddComponent<engine::AudioSource>();
    player->playOnAwake = false;
    player->loop = isLoop;
    player->volume = musicVolume;
    player->clip = clip;
    player->Play();
    m_musicAudio[guid] = player;
    if (!dontDestroy) {
        // Dead handles are dropped whenever a voice is added, so the list does not keep growing
        // through a long scene.
        std::erase_if(m_sceneVoices, [](const auto& v) { return !v; });
        m_sceneVoices.emplace_back(player);
    }
    return guid;
}

void AudioManager::EndVoice(engine::AudioSource& player) {
    // Matching by player instead of by key clears both maps whichever way the caller found the
    // voice. Iterators to its entries are invalid after this.
    std::erase_if(m_musicAudio, [&](const auto& entry) { return entry.second.Get() == &player; });
    std::erase_if(m_musicPathAudio, [&](const auto& entry) { return entry.second.Get() == &player; });
    player.Stop();
    engine::Destroy(&player.gameObject());
}

void AudioManager::StopMusicByGUID(const std::string& guid) {
    auto it = m_musicAudio.find(guid);
    if (it == m_musicAudio.end())
        return;
    // EndVoice erases the entry that the iterator points to, so the iterator must not be used
    // after it. The direct erase is for an entry whose player is already gone.
    if (engine::AudioSource* player = it->second.Get())
        EndVoice(*player);
    else
        m_musicAudio.erase(it);
}

void AudioManager::StopMusicByPath(const std::string& path) {
    auto it = m_musicPathAudio.find(path);
    if (it == m_musicPathAudio.end())
        return;
    // When the player is gone only the path entry is erased here; FixedUpdate clears the one under
    // the GUID.
    if (engine::AudioSource* player = it->second.Get())
        EndVoice(*player);
    else
        m_musicPathAudio.erase(it);
}

engine::AudioSource* AudioManager::GetMusicByGUID(const std::string& guid) const {
    auto it = m_musicAudio.find(guid);
    return it == m_musicAudio.end() ? nullptr : it->second.Get();
}

engine::AudioSource* AudioManager::GetMusicByPath(const std::string& path) const {
    auto it = m_musicPathAudio.find(path);
    return it == m_musicPathAudio.end() ? nullptr : it->second.Get();
}

void AudioManager::PlayBgMusic(const std::string& resourcePath, bool isContinue, bool useSearchPath) {
    LoadClip(resourcePath, useSearchPath, [this, resourcePath, isContinue](engine::AudioClip* clip) {
        // A missing built-in clip arrives as null, which the overload ignores, so the current
        // music plays on.
        if (clip)
            clip->SetName(resourcePath);
        PlayBgMusic(clip, isContinue);
    });
}

void AudioManager::PlayBgMusic(engine::AudioClip* clip, bool isContinue) {
    if (!clip || !m_musicAS)
        return;
    if (isContinue && m_musicAS->clip.Get() == clip && m_musicAS->IsPlaying())
        return;
    m_musicAS->Stop();
    m_musicAS->clip = clip;
    m_musicAS->Play();
}

void AudioManager::StopBgMusic() {
    if (m_musicAS)
        m_musicAS->Stop();
}

void AudioManager::StopAll(bool stopBgMusic) {
    for (auto& [guid, player] : m_musicAudio)
        if (engine::AudioSource* live = player.Get())
            live->Stop();
    m_musicAudio.clear();
    m_musicPathAudio.clear();
    // Voices and effects are all children, so one loop ends both. An effect still in its delay is
    // included: its routine later finds the player gone and stops. Counting down keeps the
    // remaining indices valid if a child leaves the list.
    for (int i = transform().ChildCount(); i-- > 0;)
        engine::Destroy(&transform().GetChild(i)->gameObject());
    if (stopBgMusic)
        StopBgMusic();
}

void AudioManager::FixedUpdate() {
    if (m_musicAudio.empty())
        return;
    // The GUIDs are gathered first because StopMusicByGUID erases from the map, which would break
    // a loop running over it. The list is a member so that its storage is reused from step to
    // step.
    m_removeGuids.clear();
    // A looping voice is kept even when it is stopped, so a caller can start it again.
    for (auto& [guid, player] : m_musicAudio)
        if (!player || (!player->loop && !player->IsPlaying()))
            m_removeGuids.push_back(guid);
    for (const std::string& guid : m_removeGuids)
        StopMusicByGUID(guid);
}

} // namespace shell
