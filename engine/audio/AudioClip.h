// An audio clip: interleaved float samples with a channel count and a sample rate, made from raw
// PCM (AudioClip::Create, then SetData) or decoded with libsndfile from a file or from bytes in
// memory (WAV, OGG, FLAC). A decoded clip may keep its encoded bytes and decode on first use.
// Clips are world-owned assets; main thread only.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class AudioDataLoadState { Unloaded, Loaded, Failed };

struct AudioDecodeOptions {
    // Decode when the clip is made (true), or keep the encoded bytes and decode on LoadAudioData()
    // or the first play (false). The header is read at once either way.
    bool preloadAudioData = true;
    // Clips whose decoded samples would take more bytes than this are refused.
    uint64_t maxDecodedBytes = uint64_t(128) << 20;
};

class AudioClip final : public Object {
    SHELL_OBJECT(AudioClip, Object)
public:
    // A silent clip of lengthSamples frames, to be filled with SetData. Null (logged) for a length,
    // channel count or frequency below 1, or a size above the default decode limit.
    static AudioClip* Create(std::string name, int lengthSamples, int channels, int frequency);
    // Decodes a whole encoded sound held in memory (a file's bytes, a web response's body). Null
    // (logged as "Failed to decode audio clip '<name>': <reason>.") for data that is not a sound
    // libsndfile reads, that is malformed or truncated, or that exceeds the size limit.
    static AudioClip* Decode(std::string name, std::vector<uint8_t> bytes,
                             const AudioDecodeOptions& options = {});
    // Reads and decodes a sound file; the clip is named after the file's stem.
    static AudioClip* Load(const std::filesystem::path& path, const AudioDecodeOptions& options = {});

    AudioClip();

    // Frames (samples per channel), channels, frames per second, and the length in seconds.
    int Samples() const { return int(m_frames); }
    int Channels() const { return m_channels; }
    int Frequency() const { return m_frequency; }
    float Length() const { return m_frequency > 0 ? float(double(m_frames) / m_frequency) : 0.0f; }

    AudioDataLoadState LoadState() const { return m_loadState; }
    bool PreloadAudioData() const { return m_preload; }
    // Decodes the kept encoded bytes if the samples are not loaded; true once they are. A failure is
    // logged once and leaves the clip Failed (it then plays as silence).
    bool LoadAudioData();
    // Frees the decoded samples of a clip that can decode them again (one made with
    // preloadAudioData false); false for the others, which keep their samples.
    bool UnloadAudioData();

    // Writes / reads interleaved samples starting at frame offsetSamples, wrapping round to the
    // start of the clip past its end. The span's size must be a multiple of the channel count and
    // at most the clip's size. False (logged) otherwise, or when the samples are not loaded.
    bool SetData(std::span<const float> data, int offsetSamples);
    bool GetData(std::span<float> data, int offsetSamples) const;

    // The loaded interleaved samples (empty unless Loaded); the mixer reads them.
    std::span<const float> Data() const { return m_samples; }

private:
    bool CheckDataAccess(size_t size, int offsetSamples, const char* what) const;

    std::vector<float> m_samples;
    std::vector<uint8_t> m_encoded; // kept only for clips that decode on demand
    int64_t m_frames = 0;
    int m_channels = 0;
    int m_frequency = 0;
    uint64_t m_maxDecodedBytes = 0;
    bool m_preload = true;
    AudioDataLoadState m_loadState = AudioDataLoadState::Unloaded;
};

} // namespace engine
