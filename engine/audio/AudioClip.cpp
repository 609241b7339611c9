// Audio clips: PCM creation, decoding through SoundFileReader (at once or on demand), and sample access.
#include "engine/audio/AudioClip.h"

#include "engine/audio/SoundFile.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <fstream>
#include <iterator>

namespace engine {

// Builds clips either as silence of a given shape or by decoding a sound, and moves them between
// loaded and unloaded. Load reads a file into memory and hands it to Decode, which fills the
// samples at once or stores the encoded bytes for LoadAudioData. A non-empty m_encoded marks a
// clip that can drop its samples and decode them again. m_loadState gates sample access: SetData
// and GetData both go through CheckDataAccess, which refuses unless the state is Loaded.
SHELL_DEFINE_TYPE(AudioClip) {}

namespace {

void DecodeFailed(const std::string& name, const std::string& reason) {
    Log::Error("Failed to decode audio clip '" + name + "': " + reason + ".");
}

} // namespace

AudioClip::AudioClip() = default;

AudioClip* AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    const uint64_t limit = AudioDecodeOptions{}.maxDecodedBytes;
    // The lower bounds are tested first so that the casts to unsigned see positive values; two
    // positive ints times 4 stay below 2^64, so the product cannot wrap. The default limit of
    // 134,217,728 bytes allows 33,554,432 floats, which is 16,777,216 stereo frames.
    if (lengthSamples < 1 || channels < 1 || frequency < 1 ||
        uint64_t(lengthSamples) * uint64_t(channels) * sizeof(float) > limit) {
        Log::Error("Failed to create audio clip '" + name + "': length " + std::to_string(lengthSamples) +
                   ", channels " + std::to_string(channels) + " and frequency " + std::to_string(frequency) +
                   " must be at least 1 and the samples at most " + std::to_string(limit) + " bytes.");
        return nullptr;
    }
    auto* clip = World::Current().Create<AudioClip>();
    clip->SetName(std::move(name));
    clip->m_frames = lengthSamples;
    clip->m_channels = channels;
    clip->m_frequency = frequency;
    clip->m_samples.assign(size_t(lengthSamples) * size_t(channels), 0.0f);
    clip->m_loadState = AudioDataLoadState::Loaded;
    return clip;
}

AudioClip* AudioClip::Decode(std::string name, std::vector<uint8_t> bytes,
                             const AudioDecodeOptions& options) {
    std::string error;
    auto reader = SoundFileReader::Open(bytes, error);
    if (!reader) {
        DecodeFailed(name, error);
        return nullptr;
    }
    const SoundFileInfo info = reader->Info();
    const uint64_t maxSamples = options.maxDecodedBytes / sizeof(float);
    std::vector<float> samples;
    if (options.preloadAudioData) {
        if (!reader->ReadAll(samples, maxSamples, error)) {
            DecodeFailed(name, error);
            return nullptr;
        }
    } else if (info.frames < 0 || !reader->DeclaredSizeFits(maxSamples, error)) {
        // Deferred decoding needs the length up front, and a size it may decode.
        DecodeFailed(name, info.frames < 0 ? "its length is unknown, so it cannot be decoded later" : error);
        return nullptr;
    }
    auto* clip = World::Current().Create<AudioClip>();
    clip->SetName(std::move(name));
    clip->m_channels = info.channels;
    clip->m_frequency = info.frequency;
    // Kept because LoadAudioData applies the same limit later, when the options are gone.
    clip->m_maxDecodedBytes = options.maxDecodedBytes;
    clip->m_preload = options.preloadAudioData;
    if (options.preloadAudioData) {
        // The length comes from what was decoded, not from the header: 88,200 samples in 2
        // channels make 44,100 frames.
        clip->m_frames = int64_t(samples.size() / size_t(info.channels));
        clip->m_samples = std::move(samples);
        clip->m_loadState = AudioDataLoadState::Loaded;
    } else {
        clip->m_frames = info.frames;
        // m_loadState keeps its initial Unloaded, so sample access fails until LoadAudioData has
        // run.
        clip->m_encoded = std::move(bytes);
    }
    return clip;
}

AudioClip* AudioClip::Load(const std::filesystem::path& path, const AudioDecodeOptions& options) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        DecodeFailed(path.stem().string(), "cannot open " + path.string());
        return nullptr;
    }
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Decode(path.stem().string(), std::move(bytes), options);
}

bool AudioClip::LoadAudioData() {
    if (m_loadState == AudioDataLoadState::Loaded)
        return true;
    // Failed sticks until UnloadAudioData sets the state back to Unloaded, which permits another
    // try. A clip without encoded bytes has nothing to decode.
    if (m_encoded.empty() || m_loadState == AudioDataLoadState::Failed)
        return false;
    std::string error;
    std::vector<float> samples;
    auto reader = SoundFileReader::Open(m_encoded, error);
    if (reader && reader->ReadAll(samples, m_maxDecodedBytes / sizeof(float), error)) {
        m_samples = std::move(samples);
        m_loadState = AudioDataLoadState::Loaded;
        return true;
    }
    DecodeFailed(Name(), error);
    m_loadState = AudioDataLoadState::Failed;
    return false;
}

bool AudioClip::UnloadAudioData() {
    if (m_encoded.empty())
        return false;
    // Changes made with SetData are lost here, since the next load decodes m_encoded afresh.
    // clear() alone would keep the capacity, so shrink_to_fit() asks for the memory back.
    m_samples.clear();
    m_samples.shrink_to_fit();
    m_loadState = AudioDataLoadState::Unloaded;
    return true;
}

bool AudioClip::CheckDataAccess(size_t size, int offsetSamples, const char* what) const {
    const char* problem = nullptr;
    // The state is tested first because a default-constructed clip has 0 channels, and the modulo
    // below would divide by zero. Empty data passes the size tests but still needs an offset
    // inside the clip.
    if (m_loadState != AudioDataLoadState::Loaded)
        problem = "its samples are not loaded";
    else if (size % size_t(m_channels) != 0)
        problem = "the data is not a whole number of frames";
    else if (size > m_samples.size())
        problem = "the data is longer than the clip";
    else if (offsetSamples < 0 || offsetSamples >= m_frames)
        problem = "the offset lies outside the clip";
    if (problem)
        Log::Error(std::string("AudioClip.") + what + " on '" + Name() + "' failed: " + problem + ".");
    return problem == nullptr;
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
    if (!CheckDataAccess(data.size(), offsetSamples, "SetData"))
        return false;
    size_t at = size_t(offsetSamples) * size_t(m_channels);
    for (float sample : data) {
        m_samples[at] = sample;
        // Wraps by sample: in a stereo clip of 4 frames (8 samples), 4 values written at frame 3
        // land at 6, 7, 0 and 1. As the data is no longer than the clip, no sample is written
        // twice.
        at = at + 1 == m_samples.size() ? 0 : at + 1;
    }
    return true;
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
    if (!CheckDataAccess(data.size(), offsetSamples, "GetData"))
        return false;
    size_t at = size_t(offsetSamples) * size_t(m_channels);
    for (float& sample : data) {
        sample = m_samples[at];
        at = at + 1 == m_samples.size() ? 0 : at + 1;
    }
    return true;
}

} // namespace engine
