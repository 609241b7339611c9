// Where the mixer's output goes: the null sink when headless, a capture that keeps the samples, or
// the SDL output device. A sink receives interleaved float frames at the mixer's output format
// (AudioMixer::kOutputRate, AudioMixer::kOutputChannels). Owned by the mixer; main thread.
#pragma once

#include <cstddef>

namespace engine {

class AudioSink {
public:
    AudioSink() = default;
    AudioSink(const AudioSink&) = delete;
    AudioSink& operator=(const AudioSink&) = delete;
    virtual ~AudioSink() = default;

    // One block of mixed audio: frames x AudioMixer::kOutputChannels interleaved samples.
    virtual void Write(const float* interleaved, size_t frames) = 0;
};

} // namespace engine
