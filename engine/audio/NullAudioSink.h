// The headless output: mixed audio goes nowhere, but the frames are counted, so a headless run can
// tell how much audio time passed. The mixer's default sink; main thread.
#pragma once

#include "engine/audio/AudioSink.h"

#include <cstdint>

namespace engine {

class NullAudioSink final : public AudioSink {
public:
    void Write(const float* /*interleaved*/, size_t frames) override { m_frames += frames; }
    uint64_t FramesWritten() const { return m_frames; }

private:
    uint64_t m_frames = 0;
};

} // namespace engine
