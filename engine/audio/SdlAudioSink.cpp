// SDL2 audio output fed from the mixer through a ring buffer.
#include "engine/audio/SdlAudioSink.h"

#include "engine/audio/AudioMixer.h"
#include "engine/log/Log.h"

#include <SDL.h>
#include <algorithm>
#include <vector>

namespace engine {

namespace {
// Feeds mixed audio to an SDL output device through a ring buffer that Write fills and Callback
// empties. Open starts SDL's audio subsystem, opens the device paused, primes the buffer and only
// then lets callbacks run. The sink's own address is the callback's user data, so the destructor
// closes the device before the buffer is destroyed.
constexpr int kDeviceFrames = 1024; // frames per device callback
}

SdlAudioSink::SdlAudioSink(size_t bufferSamples) : m_buffer(bufferSamples) {}

std::unique_ptr<SdlAudioSink> SdlAudioSink::Open(double bufferSeconds) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("Failed to open audio output: ") + SDL_GetError() + ".");
        return nullptr;
    }
    // A very short bufferSeconds still gets four device blocks, 4096 frames, which leaves room for
    // the 2048 frames of silence written below.
    const auto bufferFrames =
        std::max<size_t>(size_t(bufferSeconds * AudioMixer::kOutputRate), 4 * kDeviceFrames);
    std::unique_ptr<SdlAudioSink> sink(new SdlAudioSink(bufferFrames * AudioMixer::kOutputChannels));
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kOutputChannels;
    want.samples = kDeviceFrames;
    want.callback = &SdlAudioSink::Callback;
    want.userdata = sink.get();
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the device really runs at.
    sink->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (sink->m_device == 0) {
        Log::Error(std::string("Failed to open audio output: ") + SDL_GetError() + ".");
        // Balances the init here because the destructor returns early when m_device is 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    sink->m_driver = driver ? driver : "";
    std::vector<float> silence(size_t(2 * kDeviceFrames * AudioMixer::kOutputChannels), 0.0f);
    sink->m_buffer.Write(silence.data(), silence.size());
    // SDL opens devices paused, so the silence above is in place before the first callback reads.
    SDL_PauseAudioDevice(sink->m_device, 0);
    return sink;
}

SdlAudioSink::~SdlAudioSink() {
    if (m_device == 0)
        return;
    SDL_CloseAudioDevice(m_device); // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioSink::Write(const float* interleaved, size_t frames) {
    const size_t samples = frames * AudioMixer::kOutputChannels;
    const size_t taken = m_buffer.Write(interleaved, samples);
    // Samples that did not fit are discarded, not retried; the caller is never blocked.
    m_framesDropped += (samples - taken) / AudioMixer::kOutputChannels;
}

void SdlAudioSink::Callback(void* user, uint8_t* stream, int length) {
    auto* sink = static_cast<SdlAudioSink*>(user);
    auto* out = reinterpret_cast<float*>(stream);
    const size_t wanted = size_t(length) / sizeof(float);
    const size_t got = sink->m_buffer.Read(out, wanted);
    // SDL expects the whole stream to be filled, so whatever the buffer could not supply becomes
    // silence.
    std::fill(out + got, out + wanted, 0.0f);
    // Counts the frames requested, including those filled with silence. Relaxed order is enough
    // because no other data is published through this counter.
    sink->m_framesPlayed.fetch_add(wanted / AudioMixer::kOutputChannels, std::memory_order_relaxed);
}

} // namespace engine
