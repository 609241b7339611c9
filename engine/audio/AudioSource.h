// The audio player component: plays its clip (at once, after a delay, looping), any number of
// one-shot clips over it, and pauses, resumes and seeks. Sound is 2D: the position of the object
// does not change what is heard. The mixer pulls the source's voices each frame. Owned by its
// scene object; main thread only.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <optional>
#include <vector>

namespace engine {

class AudioMixer;

class AudioSource : public Behaviour {
    SHELL_OBJECT(AudioSource, Behaviour)
public:
    // Settings (scenes and scripts assign them; the mixer reads them every block, so changes to
    // volume, pitch, loop and mute apply to what is playing; a new clip applies to the next Play).
    Handle<AudioClip> clip;
    float volume = 1.0f; // 0..1, also scales one-shots
    float pitch = 1.0f;  // playback speed 0..3 (0 holds the position), changes the frequency too
    bool loop = false;
    bool playOnAwake = true; // plays the clip whenever the source is enabled
    bool mute = false;

    // Plays the clip from the start (or from a time set while stopped). A paused source resumes
    // instead. A source on an inactive object or disabled does not play (warning).
    void Play();
    // Like Play, starting `delay` seconds of audio time from now, exactly to the output frame.
    void PlayDelayed(float delay);
    // Plays clip once over whatever plays, at volume x volumeScale; not affected by loop or Play.
    void PlayOneShot(AudioClip* oneShotClip, float volumeScale = 1.0f);
    // Pause holds every voice where it is (delays included); UnPause resumes them.
    void Pause();
    void UnPause();
    // Ends every voice and rewinds to the start.
    void Stop();
    // The clip or a one-shot is playing (or waiting out its delay), and not paused.
    bool IsPlaying() const;
    bool IsPaused() const { return m_paused; }

    // Playback position of the clip, in seconds and in frames. Set while stopped, it is where the
    // next Play starts; set while playing or paused, the clip jumps there. Clamped to the clip.
    float GetTime() const;
    void SetTime(float seconds);
    int GetTimeSamples() const;
    void SetTimeSamples(int frames);

    // Plays a clip on a new object "One shot audio" at position; the object destroys itself when
    // the clip ends or is stopped. Returns its source (null for a missing clip or one that cannot
    // load).
    static AudioSource* PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume = 1.0f);

    void OnEnable() override;
    void OnDisable() override;
    unsigned UpdateMask() const override { return 0; }

private:
    friend class AudioMixer;
    struct OneShot {
        AudioVoice voice;
        float volumeScale;
    };
    // Starts a new main voice delayFrames output frames from now.
    void StartVoice(int64_t delayFrames);
    bool CanPlay(const char* what) const;
    bool Prepare(AudioClip* c) const;
    void SetPosition(double frame);
    void Finished();
    // Called by the mixer: adds this block of the source's voices; false when nothing plays any more.
    bool Mix(float* out, size_t frames, float listenerVolume);

    std::optional<AudioVoice> m_voice;
    std::vector<OneShot> m_oneShots;
    double m_startFrame = 0; // where the next Play starts
    bool m_paused = false;
    bool m_inMixer = false;
    bool m_destroyWhenDone = false;
};

} // namespace engine
