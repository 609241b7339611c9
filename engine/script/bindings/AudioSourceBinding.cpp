// Engine.AudioSource: playing its clip (at once, delayed, one-shots over it), pause, stop, the
// playback position, the one-shot player at a point, and the volume fade DOFade (a Tween.Tween).
// Its settings (clip, volume, pitch, loop, mute, playOnAwake) are its reflected fields. Main thread.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTweens.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/AudioBindings.h"

#include <optional>

namespace engine::script {

void OpenAudioSourceBinding(Bindings& bindings) {
    bindings.Class<AudioSource>("Engine")
        .Property("isPlaying", &AudioSource::IsPlaying)
        .Property("time", &AudioSource::GetTime, &AudioSource::SetTime)
        .Property("timeSamples", &AudioSource::GetTimeSamples, &AudioSource::SetTimeSamples)
        .Method("Play", &AudioSource::Play)
        .Method("PlayDelayed", &AudioSource::PlayDelayed)
        .Method("PlayOneShot",
                [](AudioSource& s, AudioClip* clip, std::optional<float> volumeScale) {
                    s.PlayOneShot(clip, volumeScale.value_or(1.0f));
                })
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method("Stop", &AudioSource::Stop)
        .Method("DOFade", &FadeVolume)
        .StaticMethod("PlayClipAtPoint", [](AudioClip* clip, Vector3 position, std::optional<float> volume) {
            return AudioSource::PlayClipAtPoint(clip, position, volume.value_or(1.0f));
        });
}

} // namespace engine::script
