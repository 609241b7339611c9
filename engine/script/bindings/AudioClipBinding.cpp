// Engine.AudioClip and Engine.AudioDataLoadState: a clip's length, format and the loading of its
// samples. Clips come from bundles and resources; scripts read them and hand them to sources. Main
// thread.
#include "engine/audio/AudioClip.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/AudioBindings.h"

namespace engine::script {

void OpenAudioClipBinding(Bindings& bindings) {
    bindings.Enum<AudioDataLoadState>("Engine", "AudioDataLoadState",
                                      {{"Unloaded", AudioDataLoadState::Unloaded},
                                       {"Loaded", AudioDataLoadState::Loaded},
                                       {"Failed", AudioDataLoadState::Failed}});
    bindings.Class<AudioClip>("Engine")
        .Property("length", &AudioClip::Length)
        .Property("samples", &AudioClip::Samples)
        .Property("channels", &AudioClip::Channels)
        .Property("frequency", &AudioClip::Frequency)
        .Property("loadState", &AudioClip::LoadState)
        .Property("preloadAudioData", &AudioClip::PreloadAudioData)
        .Method("LoadAudioData", &AudioClip::LoadAudioData)
        .Method("UnloadAudioData", &AudioClip::UnloadAudioData);
}

} // namespace engine::script
