// The lock-free single-writer, single-reader sample queue. The writer publishes m_written with
// release order after copying; the reader publishes m_read the same way, so neither sees a torn copy.
#include "engine/audio/AudioRingBuffer.h"

#include <algorithm>
#include <cstring>

namespace engine {

// Moves float samples between two threads through a circular array whose position counters are
// only ever added to, never wrapped to the array's size. Write and Read each load their own
// counter relaxed and the other side's with acquire, copy in up to two pieces, then advance their
// own counter. A requested capacity of 0 becomes 1, which keeps the modulo by Capacity() defined.
AudioRingBuffer::AudioRingBuffer(size_t capacitySamples) : m_storage(std::max<size_t>(capacitySamples, 1)) {}

size_t AudioRingBuffer::Available() const {
    return m_written.load(std::memory_order_acquire) - m_read.load(std::memory_order_acquire);
}

size_t AudioRingBuffer::Write(const float* samples, size_t count) {
    const size_t written = m_written.load(std::memory_order_relaxed);
    const size_t read = m_read.load(std::memory_order_acquire);
    const size_t n = std::min(count, Capacity() - (written - read));
    const size_t start = written % Capacity();
    // With capacity 8, written 14 and n 5, start is 6: two samples fill slots 6 and 7, and the
    // other three go to slots 0 to 2.
    const size_t first = std::min(n, Capacity() - start);
    std::memcpy(m_storage.data() + start, samples, first * sizeof(float));
    std::memcpy(m_storage.data(), samples + first, (n - first) * sizeof(float));
    m_written.store(written + n, std::memory_order_release);
    return n;
}

size_t AudioRingBuffer::Read(float* out, size_t count) {
    const size_t read = m_read.load(std::memory_order_relaxed);
    const size_t written = m_written.load(std::memory_order_acquire);
    const size_t n = std::min(count, written - read);
    const size_t start = read % Capacity();
    const size_t first = std::min(n, Capacity() - start);
    std::memcpy(out, m_storage.data() + start, first * sizeof(float));
    std::memcpy(out + first, m_storage.data(), (n - first) * sizeof(float));
    m_read.store(read + n, std::memory_order_release);
    return n;
}

} // namespace engine
