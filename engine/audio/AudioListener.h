// The listener: the component that marks where sound is heard (sound is 2D, so its place does not
// matter), and the global volume and pause of all audio, held by the current world's mixer.
// Main thread only.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Behaviour {
    SHELL_OBJECT(AudioListener, Behaviour)
public:
    // Scales every sound (0 silences; values above 1 amplify).
    static float Volume();
    static void SetVolume(float volume);
    // Paused: every sound is silent and holds its position until resumed (ads pause all audio).
    static bool Paused();
    static void SetPaused(bool paused);

    unsigned UpdateMask() const override { return 0; }
};

} // namespace engine
