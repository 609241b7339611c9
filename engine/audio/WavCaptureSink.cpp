// The in-memory capture of mixed audio.
#include "engine/audio/WavCaptureSink.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundFile.h"

namespace engine {

// Appends mixed frames to one growing interleaved buffer and derives the frame count, single
// samples and the saved WAV from it through the mixer's channel count.
void WavCaptureSink::Write(const float* interleaved, size_t frames) {
    m_samples.insert(m_samples.end(), interleaved, interleaved + frames * AudioMixer::kOutputChannels);
}

size_t WavCaptureSink::Frames() const {
    return m_samples.size() / AudioMixer::kOutputChannels;
}

float WavCaptureSink::Sample(size_t frame, int channel) const {
    // The channel needs its own check because a bad one could still land inside the buffer: with
    // two channels, frame 0 channel 2 would read frame 1's first sample.
    if (channel < 0 || channel >= AudioMixer::kOutputChannels || frame >= Frames())
        return 0.0f;
    return m_samples[frame * AudioMixer::kOutputChannels + channel];
}

bool WavCaptureSink::Save(const std::string& path) const {
    return WriteWavFile(path, m_samples, AudioMixer::kOutputChannels, AudioMixer::kOutputRate);
}

} // namespace engine
