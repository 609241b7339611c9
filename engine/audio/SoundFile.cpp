// Reading sounds from memory through libsndfile's virtual I/O, and writing float WAV files.
// libsndfile quietly shortens a RIFF WAV whose data chunk runs past the end of the bytes, so that
// case is found here by walking the RIFF chunks; other formats show truncation as missing frames.
#include "engine/audio/SoundFile.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <cstring>
#include <sndfile.h>

namespace engine {

namespace {

using Memory = std::span<const uint8_t>;

// Decodes encoded sounds held in memory to interleaved floats through libsndfile, and writes float
// WAV files. Open hands libsndfile a set of callbacks over the caller's bytes, copies the header's
// facts into m_info and notes whether a WAV data chunk is cut short. ReadAll refuses a cut or
// oversized sound before decoding, then checks size, error state and frame count. Reading reports
// failures through an error string, while WriteWavFile logs its own.
uint32_t ReadLe32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

// True when a RIFF WAVE's data chunk declares more bytes than there are. Streaming writers put
// 0 or 0xFFFFFFFF in the size they could not know; those are not counted as truncation.
bool WavDataChunkCut(Memory bytes) {
    // The RIFF header takes 12 bytes: the "RIFF" tag, a 4-byte size that is not checked here, and
    // "WAVE". Anything else counts as not cut.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4))
        return false;
    size_t offset = 12;
    while (offset + 8 <= bytes.size()) {
        const uint32_t size = ReadLe32(bytes.data() + offset + 4);
        // With the data chunk at offset 36 declaring 1000 bytes, the sound needs 36 + 8 + 1000 =
        // 1044 bytes; a 500-byte input is cut.
        if (std::memcmp(bytes.data() + offset, "data", 4) == 0)
            return size != 0 && size != 0xFFFFFFFFu && offset + 8 + uint64_t(size) > bytes.size();
        // RIFF pads chunks to an even length, so a chunk of size 5 advances 8 + 5 + 1 = 14 bytes.
        // The 64-bit sum keeps a huge declared size from wrapping around.
        offset += 8 + uint64_t(size) + (size & 1);
    }
    return false;
}

// libsndfile's error text without its trailing full stop (the engine's messages add their own).
std::string ErrorText(SNDFILE* file) {
    std::string text = sf_strerror(file);
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

// The callbacks libsndfile uses in place of a file. The user pointer is the reader's m_memory, so
// each reader has its own cursor and one static callback table serves them all.
struct SoundFileIo {
    static sf_count_t Length(void* user) { return sf_count_t(Of(user).bytes.size()); }
    static sf_count_t Seek(sf_count_t offset, int whence, void* user) {
        auto& m = Of(user);
        const sf_count_t size = sf_count_t(m.bytes.size());
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m.position : size;
        const sf_count_t target = base + offset;
        // The end itself is a valid target, as a read there yields 0 bytes. A refused seek leaves
        // the position unchanged.
        if (target < 0 || target > size)
            return -1;
        m.position = target;
        return target;
    }
    static sf_count_t Read(void* out, sf_count_t count, void* user) {
        auto& m = Of(user);
        const sf_count_t n = std::clamp<sf_count_t>(sf_count_t(m.bytes.size()) - m.position, 0, count);
        if (n > 0)
            std::memcpy(out, m.bytes.data() + m.position, size_t(n));
        m.position += n;
        return n;
    }
    // Present only to complete the table; the sound is opened with SFM_READ.
    static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t Tell(void* user) { return Of(user).position; }

    static SoundFileReader::Memory& Of(void* user) { return *static_cast<SoundFileReader::Memory*>(user); }
};

std::unique_ptr<SoundFileReader> SoundFileReader::Open(std::span<const uint8_t> bytes, std::string& error) {
    std::unique_ptr<SoundFileReader> reader(new SoundFileReader);
    reader->m_memory.bytes = bytes;
    static SF_VIRTUAL_IO io{&SoundFileIo::Length, &SoundFileIo::Seek, &SoundFileIo::Read, &SoundFileIo::Write,
                            &SoundFileIo::Tell};
    SF_INFO info{};
    // libsndfile keeps the pointer to m_memory for later reads. The reader lives on the heap, so
    // that address stays valid when the unique_ptr is moved.
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &reader->m_memory);
    if (!file) {
        // With no handle to ask, a null file makes sf_strerror describe the failed open.
        error = bytes.empty() ? "no data" : ErrorText(nullptr);
        return nullptr;
    }
    // Stored before the checks below, so that an early return closes the file through the
    // destructor.
    reader->m_file = file;
    if (info.channels <= 0 || info.samplerate <= 0) {
        error = "no channels or no sample rate";
        return nullptr;
    }
    reader->m_info.channels = info.channels;
    reader->m_info.frequency = info.samplerate;
    // Folds libsndfile's unknown length and negative counts into the single value -1, which the
    // later checks test for.
    reader->m_info.frames = info.frames == SF_COUNT_MAX || info.frames < 0 ? -1 : info.frames;
    reader->m_wavDataCut = WavDataChunkCut(bytes);
    return reader;
}

SoundFileReader::~SoundFileReader() {
    if (m_file)
        sf_close(static_cast<SNDFILE*>(m_file));
}

bool SoundFileReader::DeclaredSizeFits(uint64_t maxSamples, std::string& error) const {
    // An unknown length counts as 0 and passes here; ReadAll's check on each block enforces the
    // limit for it.
    const uint64_t samples = uint64_t(std::max<int64_t>(m_info.frames, 0)) * uint64_t(m_info.channels);
    if (samples <= maxSamples)
        return true;
    error = "decoded it would hold " + std::to_string(samples * sizeof(float)) +
            " bytes, more than the limit of " + std::to_string(maxSamples * sizeof(float));
    return false;
}

bool SoundFileReader::ReadAll(std::vector<float>& out, uint64_t maxSamples, std::string& error) {
    const auto channels = uint64_t(m_info.channels);
    if (m_wavDataCut) {
        error = "the data ends before the length its header declares (truncated)";
        return false;
    }
    if (!DeclaredSizeFits(maxSamples, error))
        return false;
    out.clear();
    if (m_info.frames >= 0)
        out.reserve(size_t(m_info.frames * channels));
    constexpr sf_count_t kBlockFrames = 4096;
    std::vector<float> block(size_t(kBlockFrames * channels));
    auto* file = static_cast<SNDFILE*>(m_file);
    for (;;) {
        const sf_count_t got = sf_readf_float(file, block.data(), kBlockFrames);
        if (got <= 0)
            break;
        // Tested before the block is appended, so out never holds more than maxSamples.
        if (out.size() + uint64_t(got) * channels > maxSamples) {
            error = "decoded it holds more than the limit of " + std::to_string(maxSamples * sizeof(float)) +
                    " bytes";
            return false;
        }
        out.insert(out.end(), block.begin(), block.begin() + got * sf_count_t(channels));
    }
    // A read returning 0 can mean the end or a failure, so the error state has to be asked for
    // after the loop.
    if (sf_error(file) != SF_ERR_NO_ERROR) {
        error = "the data is damaged or truncated (" + ErrorText(file) + ")";
        return false;
    }
    const int64_t decoded = int64_t(out.size() / channels);
    // Catches data that stops early without a decoder error: 900 frames decoded of 1000 declared
    // is a failure. An unknown length skips this test.
    if (m_info.frames >= 0 && decoded < m_info.frames) {
        error = "the data ends after " + std::to_string(decoded) + " of " + std::to_string(m_info.frames) +
                " frames (truncated)";
        return false;
    }
    if (decoded == 0) {
        error = "it holds no audio frames";
        return false;
    }
    // Info() now gives the decoded count, which also replaces a -1 from the header.
    m_info.frames = decoded;
    return true;
}

bool WriteWavFile(const std::string& path, std::span<const float> interleaved, int channels, int frequency) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = frequency;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        Log::Error("Failed to write WAV file '" + path + "': " + ErrorText(nullptr) + ".");
        return false;
    }
    // Only whole frames are written: 7 samples in 2 channels make 3 frames, and the last sample is
    // left out.
    const sf_count_t frames = sf_count_t(interleaved.size() / size_t(channels));
    const bool ok = sf_writef_float(file, interleaved.data(), frames) == frames;
    if (!ok)
        Log::Error("Failed to write WAV file '" + path + "': " + ErrorText(file) + ".");
    // Closed after the message above is built, because ErrorText needs the open handle.
    sf_close(file);
    return ok;
}

} // namespace engine
