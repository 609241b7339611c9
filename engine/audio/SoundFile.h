// libsndfile behind the engine's audio: reading an encoded sound (WAV, OGG, FLAC and the other
// formats libsndfile knows) from bytes in memory, and writing float WAV files. The reader borrows
// the bytes it was opened on; main thread (one reader per thread).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct SoundFileInfo {
    int64_t frames = -1; // -1 when the stream does not say (some truncated OGG streams)
    int channels = 0;
    int frequency = 0;
};

class SoundFileReader {
public:
    // Opens encoded bytes, which must outlive the reader. Null with error set when they are not a
    // sound libsndfile can read (unknown format, malformed or truncated header, no channels).
    static std::unique_ptr<SoundFileReader> Open(std::span<const uint8_t> bytes, std::string& error);
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    const SoundFileInfo& Info() const { return m_info; }

    // False with error set when the frames the header declares would decode to more than maxSamples.
    bool DeclaredSizeFits(uint64_t maxSamples, std::string& error) const;
    // Decodes every frame into interleaved floats (-1..1). Fails when the data ends before the frames
    // the header declares (truncated), when there are none, or when more than maxSamples would result.
    bool ReadAll(std::vector<float>& out, uint64_t maxSamples, std::string& error);

private:
    friend struct SoundFileIo;
    struct Memory {
        std::span<const uint8_t> bytes;
        int64_t position = 0;
    };
    SoundFileReader() = default;

    Memory m_memory;
    void* m_file = nullptr; // SNDFILE*
    SoundFileInfo m_info;
    bool m_wavDataCut = false;
};

// Writes interleaved samples as a 32-bit float WAV file; false (logged) when it cannot.
bool WriteWavFile(const std::string& path, std::span<const float> interleaved, int channels, int frequency);

} // namespace engine
