// The listener's global settings, forwarded to the current world's mixer.
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioMixer.h"

namespace engine {

SHELL_DEFINE_TYPE(AudioListener) {}

float AudioListener::Volume() {
    return World::Current().Service<AudioMixer>().ListenerVolume();
}
void AudioListener::SetVolume(float volume) {
    World::Current().Service<AudioMixer>().SetListenerVolume(volume);
}
bool AudioListener::Paused() {
    return World::Current().Service<AudioMixer>().ListenerPaused();
}
void AudioListener::SetPaused(bool paused) {
    World::Current().Service<AudioMixer>().SetListenerPaused(paused);
}

} // namespace engine
