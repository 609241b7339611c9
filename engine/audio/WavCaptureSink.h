// An output that keeps every mixed frame in memory, so tests and tools can inspect exactly what was
// mixed and save it as a WAV file. Owns the captured samples; main thread.
#pragma once

#include "engine/audio/AudioSink.h"

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class WavCaptureSink final : public AudioSink {
public:
    void Write(const float* interleaved, size_t frames) override;

    // Interleaved samples of every frame captured so far.
    const std::vector<float>& Samples() const { return m_samples; }
    size_t Frames() const;
    // One sample; 0 outside the captured range.
    float Sample(size_t frame, int channel) const;
    void Clear() { m_samples.clear(); }

    // Writes the capture as a 32-bit float WAV file at the mixer's rate; false (logged) on failure.
    bool Save(const std::string& path) const;

private:
    std::vector<float> m_samples;
};

} // namespace engine
