// Engine.AudioListener: the global volume and pause of all sound, as static properties. Main thread.
#include "engine/audio/AudioListener.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/AudioBindings.h"

namespace engine::script {

void OpenAudioListenerBinding(Bindings& bindings) {
    bindings.Class<AudioListener>("Engine")
        .StaticProperty("volume", &AudioListener::Volume, &AudioListener::SetVolume)
        .StaticProperty("pause", &AudioListener::Paused, &AudioListener::SetPaused);
}

} // namespace engine::script
