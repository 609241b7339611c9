// Mixing one voice: delay, linear interpolation between neighbouring frames, looping.
#include "engine/audio/AudioVoice.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Adds one voice into an interleaved stereo block and advances its fractional read position. Any
// delay is used up first and leaves its part of the block untouched; after that, each output frame
// blends two neighbouring clip frames. The result tells the source whether to keep the voice.
bool AudioVoice::Mix(float* out, size_t frames, float gain, double step, bool loop) {
    const AudioClip* clip = m_clip.Get();
    if (!clip)
        return false;
    const std::span<const float> data = clip->Data();
    const int channels = clip->Channels();
    const auto length = int64_t(data.size() / size_t(channels));
    if (length == 0)
        return false;
    size_t i = 0;
    if (m_delay > 0) {
        const auto wait = size_t(std::min<int64_t>(m_delay, int64_t(frames)));
        m_delay -= int64_t(wait);
        i = wait;
    }
    const int right = channels > 1 ? 1 : 0;
    for (; i < frames; ++i) {
        if (m_position >= double(length)) {
            if (!loop)
                return false;
            // Keeps the overshoot: with length 100, position 100.5 continues at 0.5, so looping
            // does not drift.
            m_position = std::fmod(m_position, double(length));
        }
        const auto i0 = int64_t(m_position);
        // At position 10.25 the output is three quarters of frame 10 and one quarter of frame 11.
        const auto frac = float(m_position - double(i0));
        // The neighbour past the last frame is the first one when looping; otherwise the last holds.
        const int64_t i1 = i0 + 1 < length ? i0 + 1 : (loop ? 0 : i0);
        const float* a = &data[size_t(i0 * channels)];
        const float* b = &data[size_t(i1 * channels)];
        out[2 * i] += (a[0] + (b[0] - a[0]) * frac) * gain;
        out[2 * i + 1] += (a[right] + (b[right] - a[right]) * frac) * gain;
        m_position += step;
    }
    // Reports an end reached on the block's last frame now, not one block later.
    return loop || m_position < double(length);
}

} // namespace engine
