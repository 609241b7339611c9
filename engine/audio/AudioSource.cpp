// The audio player component: play state, one-shots, seeking, and its share of the mix.
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Plays a clip through one main voice plus a list of one-shot voices, and registers with the mixer
// whenever there is something to mix. The play methods check that the source is enabled and the
// clip's data is loaded, create a voice and call AudioMixer::Add. Mix then advances the voices
// block by block, drops those that ended, and returns false when paused or empty, which is why
// UnPause adds the source again. While there is no main voice, m_startFrame holds the playback
// position.
SHELL_DEFINE_TYPE(AudioSource) {
    type.Field("clip", &AudioSource::clip);
    type.Field("volume", &AudioSource::volume);
    type.Field("pitch", &AudioSource::pitch);
    type.Field("loop", &AudioSource::loop);
    type.Field("playOnAwake", &AudioSource::playOnAwake);
    type.Field("mute", &AudioSource::mute);
}

namespace {
constexpr float kMaxPitch = 3.0f;
}

bool AudioSource::CanPlay(const char* what) const {
    if (IsActiveAndEnabled())
        return true;
    Log::Warning(std::string("AudioSource.") + what + " on '" + gameObject().Name() +
                 "': can not play a disabled audio source.");
    return false;
}

bool AudioSource::Prepare(AudioClip* c) const {
    return c && (c->LoadState() == AudioDataLoadState::Loaded || c->LoadAudioData());
}

void AudioSource::Play() {
    if (!CanPlay("Play"))
        return;
    // Resuming needs a main voice. If only one-shots are paused, Play starts the clip instead, and
    // StartVoice clears m_paused, so the one-shots go on as well.
    if (m_paused && m_voice) {
        UnPause();
        return;
    }
    StartVoice(0);
}

void AudioSource::PlayDelayed(float delay) {
    if (!CanPlay("PlayDelayed"))
        return;
    StartVoice(std::llround(std::max(0.0f, delay) * double(AudioMixer::kOutputRate)));
}

void AudioSource::StartVoice(int64_t delayFrames) {
    AudioClip* c = clip.Get();
    if (!Prepare(c))
        return;
    // A clip of 100 frames limits the start to 0..99. The inner max keeps the upper bound at 0 for
    // an empty clip, since std::clamp requires the low bound not to exceed the high one.
    const double start = std::clamp(m_startFrame, 0.0, double(std::max(0, c->Samples() - 1)));
    // Replaces a main voice that is still playing, so Play on a playing source restarts the clip.
    // The stored start frame is used once and then cleared.
    m_voice.emplace(*c, start, delayFrames);
    m_startFrame = 0;
    m_paused = false;
    World::Current().Service<AudioMixer>().Add(*this);
}

void AudioSource::PlayOneShot(AudioClip* oneShotClip, float volumeScale) {
    if (!oneShotClip) {
        Log::Warning("AudioSource.PlayOneShot was called with a null AudioClip.");
        return;
    }
    if (!CanPlay("PlayOneShot") || !Prepare(oneShotClip))
        return;
    m_oneShots.push_back({AudioVoice(*oneShotClip, 0.0, 0), std::max(0.0f, volumeScale)});
    World::Current().Service<AudioMixer>().Add(*this);
}

void AudioSource::Pause() {
    // A source with no voices stays unpaused, so pausing a stopped source has no effect on a later
    // Play.
    if (IsPlaying())
        m_paused = true;
}

void AudioSource::UnPause() {
    if (!m_paused)
        return;
    m_paused = false;
    World::Current().Service<AudioMixer>().Add(*this);
}

void AudioSource::Stop() {
    // Recorded before the voices are cleared, so that Finished runs only if this call really ended
    // something.
    const bool wasActive = m_voice || !m_oneShots.empty();
    m_voice.reset();
    m_oneShots.clear();
    m_startFrame = 0;
    m_paused = false;
    if (wasActive)
        Finished();
}

bool AudioSource::IsPlaying() const {
    return !m_paused && (m_voice || !m_oneShots.empty());
}

float AudioSource::GetTime() const {
    const AudioClip* c = m_voice ? m_voice->Clip() : clip.Get();
    if (!c)
        return 0.0f;
    return float((m_voice ? m_voice->Position() : m_startFrame) / c->Frequency());
}

void AudioSource::SetTime(float seconds) {
    const AudioClip* c = m_voice ? m_voice->Clip() : clip.Get();
    if (c)
        SetPosition(double(seconds) * c->Frequency());
}

int AudioSource::GetTimeSamples() const {
    return int(m_voice ? m_voice->Position() : m_startFrame);
}

void AudioSource::SetTimeSamples(int frames) {
    SetPosition(frames);
}

void AudioSource::SetPosition(double frame) {
    const AudioClip* c = m_voice ? m_voice->Clip() : clip.Get();
    if (!c)
        return;
    // One limit for both cases: a live voice jumps at once, while a stopped source remembers the
    // frame for the next StartVoice.
    frame = std::clamp(frame, 0.0, double(std::max(0, c->Samples() - 1)));
    if (m_voice)
        m_voice->SetPosition(frame);
    else
        m_startFrame = frame;
}

AudioSource* AudioSource::PlayClipAtPoint(AudioClip* oneShotClip, Vector3 position, float volume) {
    if (!oneShotClip)
        return nullptr;
    GameObject* go = GameObject::Create("One shot audio");
    go->transform().SetPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = oneShotClip;
    source->volume = volume;
    // Must be set before the voice can end, because Finished reads it to decide whether the object
    // goes away.
    source->m_destroyWhenDone = true;
    source->Play();
    if (source->IsPlaying())
        return source;
    World::Current().Destroy(go); // the clip could not load
    return nullptr;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Finished() {
    // Stop also arrives here from OnDisable, so an object whose destruction is already pending is
    // not destroyed again.
    if (m_destroyWhenDone && !gameObject().IsDestroyPending())
        World::Current().Destroy(&gameObject());
}

bool AudioSource::Mix(float* out, size_t frames, float listenerVolume) {
    if (m_paused)
        return false;
    // Muting only zeroes the gain. The voices still advance, so unmuting continues at the position
    // the sound would have reached.
    const float gain = mute ? 0.0f : Mathf::Clamp01(volume) * listenerVolume;
    // Speed is pitch per output frame, and multiplying by a clip's frequency gives its step: a
    // clip at half the output rate with pitch 2 steps 1 clip frame per output frame.
    const double speed = std::clamp(pitch, 0.0f, kMaxPitch) / double(AudioMixer::kOutputRate);
    auto step = [speed](const AudioVoice& v) { return v.Clip() ? v.Clip()->Frequency() * speed : 0.0; };
    if (m_voice && !m_voice->Mix(out, frames, gain, step(*m_voice), loop)) {
        m_voice.reset();
        m_startFrame = 0;
    }
    // The predicate does the mixing as well as the test; erase_if calls it exactly once per
    // element, so no one-shot is added to the block twice.
    std::erase_if(m_oneShots, [&](OneShot& shot) {
        return !shot.voice.Mix(out, frames, gain * shot.volumeScale, step(shot.voice), false);
    });
    if (m_voice || !m_oneShots.empty())
        return true;
    Finished();
    return false;
}

} // namespace engine
