// The audio tween shortcuts, on top of Tween::To.
#include "engine/audio/AudioTweens.h"

#include "engine/audio/AudioSource.h"

namespace engine {

Tween FadeVolume(AudioSource& source, float endVolume, float duration) {
    Handle<AudioSource> target(&source);
    Tween tween = Tween::To([target] { return target->volume; }, [target](float v) { target->volume = v; },
                            endVolume, duration);
    tween.SetTarget(&source);
    return tween;
}

} // namespace engine
