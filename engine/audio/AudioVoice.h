// One playing instance of a clip: a fractional read position in the clip's frames and an optional
// start delay in output frames. Mixing reads the clip with linear interpolation, so clips of any
// rate and pitch play at the mixer's output rate. Owned by its audio source; main thread.
#pragma once

#include "engine/audio/AudioClip.h"

#include <cstddef>
#include <cstdint>

namespace engine {

class AudioVoice {
public:
    AudioVoice(AudioClip& clip, double startFrame, int64_t delayFrames)
        : m_clip(&clip), m_position(startFrame), m_delay(delayFrames) {}

    AudioClip* Clip() const { return m_clip.Get(); }
    // Read position in clip frames.
    double Position() const { return m_position; }
    void SetPosition(double frame) { m_position = frame; }

    // Adds `frames` stereo output frames into out, scaled by gain, reading `step` clip frames per
    // output frame (clip rate x pitch / output rate). Mono clips feed both channels; clips with more
    // than two channels play their first two. Returns false once the voice has ended: it reached
    // the clip's end without looping, or its clip was destroyed. The delay counts down first.
    bool Mix(float* out, size_t frames, float gain, double step, bool loop);

private:
    Handle<AudioClip> m_clip;
    double m_position;
    int64_t m_delay;
};

} // namespace engine
