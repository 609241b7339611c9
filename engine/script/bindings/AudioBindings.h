// The bindings of the audio classes, under the namespace table Engine: AudioClip (and
// AudioDataLoadState), AudioSource (with its volume fade DOFade) and AudioListener. Each Open
// function adds one class to the bindings; OpenAudioBindings adds them all. Main thread.
#pragma once

namespace engine::script {

class Bindings;

void OpenAudioBindings(Bindings& bindings);

void OpenAudioClipBinding(Bindings& bindings);
void OpenAudioSourceBinding(Bindings& bindings);
void OpenAudioListenerBinding(Bindings& bindings);

} // namespace engine::script
