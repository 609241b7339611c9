// Tween shortcuts for audio: fading an audio source's volume. The tween targets the source, so it
// is killed with it (and by Tween::KillTweensOf(source)). Main thread only.
#pragma once

#include "engine/tween/Tween.h"

namespace engine {

class AudioSource;

// Tweens source.volume from its value when the tween starts to endVolume over duration seconds.
Tween FadeVolume(AudioSource& source, float endVolume, float duration);

} // namespace engine
