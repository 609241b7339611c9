// All audio bindings in one call. Main thread.
#include "engine/script/bindings/AudioBindings.h"

namespace engine::script {

void OpenAudioBindings(Bindings& bindings) {
    OpenAudioClipBinding(bindings);
    OpenAudioSourceBinding(bindings);
    OpenAudioListenerBinding(bindings);
}

} // namespace engine::script
