// Every type of this module that can be named in a scene, a prefab or a script.
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace engine {

void RegisterAudioTypes() {
    RegisterType<AudioClip>();
    RegisterType<AudioListener>();
    RegisterType<AudioSource>();
}

} // namespace engine
