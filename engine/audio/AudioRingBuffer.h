// A fixed-capacity queue of float samples between one writer and one reader thread, without locks:
// the mixer writes on the main thread, an output device's callback reads on its audio thread.
// Owns its storage. Exactly one thread may write and one may read at a time.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

namespace engine {

class AudioRingBuffer {
public:
    explicit AudioRingBuffer(size_t capacitySamples);

    size_t Capacity() const { return m_storage.size(); }
    // Samples waiting to be read / room left for the writer (a snapshot; the other side may move on).
    size_t Available() const;
    size_t Free() const { return Capacity() - Available(); }

    // Writer: appends as many of the samples as fit; returns how many were taken.
    size_t Write(const float* samples, size_t count);
    // Reader: takes up to count samples into out; returns how many were read.
    size_t Read(float* out, size_t count);

private:
    std::vector<float> m_storage;
    // Positions count every sample ever written / read; their difference is the fill level.
    std::atomic<size_t> m_written{0};
    std::atomic<size_t> m_read{0};
};

} // namespace engine
