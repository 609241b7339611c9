// The output to a sound device through SDL2: the mixer writes blocks into a ring buffer on the main
// thread and SDL's audio thread drains it in its callback, playing silence when it runs dry. The
// driver comes from SDL (SDL_AUDIODRIVER=dummy works without a sound card). Owns the device and
// the buffer; Write on the main thread, the callback on SDL's audio thread.
#pragma once

#include "engine/audio/AudioRingBuffer.h"
#include "engine/audio/AudioSink.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class SdlAudioSink final : public AudioSink {
public:
    // Opens the default output device at the mixer's format with a buffer of bufferSeconds,
    // primed with a little silence so the first callbacks do not run dry. Null (logged) when SDL
    // has no audio driver or device.
    static std::unique_ptr<SdlAudioSink> Open(double bufferSeconds = 0.25);
    ~SdlAudioSink() override;

    void Write(const float* interleaved, size_t frames) override;

    const std::string& DriverName() const { return m_driver; }
    // Frames the device asked for / frames dropped because the buffer was full.
    uint64_t FramesPlayed() const { return m_framesPlayed.load(std::memory_order_relaxed); }
    uint64_t FramesDropped() const { return m_framesDropped; }

private:
    explicit SdlAudioSink(size_t bufferSamples);
    static void Callback(void* user, uint8_t* stream, int length);

    AudioRingBuffer m_buffer;
    uint32_t m_device = 0;
    std::string m_driver;
    std::atomic<uint64_t> m_framesPlayed{0};
    uint64_t m_framesDropped = 0;
};

} // namespace engine
