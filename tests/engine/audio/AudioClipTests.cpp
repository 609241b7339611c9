// Audio clips: decoding WAV, OGG and FLAC (length, format, samples), refusing malformed, truncated
// and oversized data, deferred decoding, and PCM clips with SetData/GetData.
#include "engine/audio/WavCaptureSink.h"
#include "tests/engine/audio/AudioTest.h"

#include <cmath>
#include <gtest/gtest.h>

namespace shelltest {
namespace {

using engine::AudioClip;
using engine::AudioDataLoadState;
using engine::LogType;

// Checks AudioClip against sounds whose samples are known. Most tests synthesise a tone, pass it
// through the fixture's Encode, which writes it with libsndfile and reads the bytes back, then
// give those bytes to AudioClip::Decode or Load and compare length, format and samples with the
// tone. A refusal shows as a null clip or a false return plus an error in the shared log, so tests
// that count errors either clear the log first or match a distinctive piece of text. PCM clips
// skip the encoder, and the last test gets its file from the mixer's capture instead.
class AudioClipTest : public AudioTest {
protected:
    // A 440 Hz tone with a different phase per channel.
    static std::vector<float> Tone(int frames, int channels, int frequency) {
        // Interleaved: 9000 stereo frames take 18000 floats, with frame i, channel c at i *
        // channels + c. The 0.5 amplitude stays well inside -1 to 1, so integer formats do not
        // clip it.
        std::vector<float> samples(size_t(frames) * size_t(channels));
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                samples[size_t(i * channels + c)] =
                    0.5f * std::sin(6.2831853f * 440.0f * float(i) / float(frequency) + float(c));
        return samples;
    }
    // Half a second of mono tone at 22050 Hz.
    std::vector<uint8_t> ToneFile(int format) { return Encode(Tone(11025, 1, 22050), 1, 22050, format); }
    // Keeps the leading part of the file, with the size rounded down. The bytes come in by value,
    // so the caller's copy stays whole for further cuts.
    static std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, double fraction) {
        bytes.resize(size_t(double(bytes.size()) * fraction));
        return bytes;
    }
};

TEST_F(AudioClipTest, EachFormatDecodesWithItsLengthAndFormat) {
    struct Case {
        const char* name;
        int format;
        int frames, channels, frequency;
        // One step of the integer format (1/32768 for 16 bits, 1/8388608 for 24), zero where
        // floats must survive exactly, and negative to skip the sample comparison.
        float tolerance; // lossy formats only keep the length exactly
    } cases[] = {
        {"wav16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 11025, 1, 22050, 1.0f / 32768},
        {"wavfloat", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 4800, 2, 48000, 0.0f},
        {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 11025, 1, 22050, -1},
        {"oggstereo", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 2, 48000, -1},
        {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 11025, 1, 22050, 1.0f / 32768},
        {"flac24", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 9000, 2, 44100, 1.0f / 8388608},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tone = Tone(c.frames, c.channels, c.frequency);
        AudioClip* clip = AudioClip::Decode(c.name, Encode(tone, c.channels, c.frequency, c.format));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), c.name);
        EXPECT_EQ(clip->Samples(), c.frames);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->Frequency(), c.frequency);
        // Seconds per channel, not per sample: 48000 stereo frames at 48000 Hz last 1 s although
        // the data holds 96000 floats.
        EXPECT_FLOAT_EQ(clip->Length(), float(c.frames) / float(c.frequency));
        EXPECT_EQ(clip->LoadState(), AudioDataLoadState::Loaded);
        ASSERT_EQ(clip->Data().size(), tone.size());
        // Placed after the size check, so a lossy clip must still decode to exactly as many
        // samples as went in.
        if (c.tolerance < 0)
            continue;
        // The odd stride visits both channels of a stereo clip: index 0 is left, 7 right, 14 left
        // again.
        for (size_t i = 0; i < tone.size(); i += 7)
            ASSERT_NEAR(clip->Data()[i], tone[i], c.tolerance) << i;
    }
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(AudioClipTest, MalformedAndTruncatedDataIsRefused) {
    const auto wav = ToneFile(SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const auto ogg = ToneFile(SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    const auto flac = ToneFile(SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    auto badChannels = wav;
    badChannels[22] = 0; // fmt chunk: channel count 0
    badChannels[23] = 0;
    // The first 12 bytes are the RIFF/WAVE preamble, so the data passes for a WAV until the reader
    // looks for its chunks and finds only 0xAB.
    auto garbageAfterHeader = std::vector<uint8_t>(wav.begin(), wav.begin() + 12);
    garbageAfterHeader.resize(400, 0xAB);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"wav header only", std::vector<uint8_t>(wav.begin(), wav.begin() + 44)},
        {"wav cut in its data", Cut(wav, 0.5)},
        {"wav with no channels", badChannels},
        {"wav chunks of garbage", garbageAfterHeader},
        {"ogg cut in half", Cut(ogg, 0.5)},
        {"ogg cut near its end", Cut(ogg, 0.9)},
        {"flac cut in half", Cut(flac, 0.5)},
        {"flac cut near its end", Cut(flac, 0.95)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count of one below proves that this input logged its own
        // error, and logged it once.
        log.Clear();
        EXPECT_EQ(AudioClip::Decode(c.name, c.bytes), nullptr);
        EXPECT_EQ(log.Count(LogType::Error, std::string("Failed to decode audio clip '") + c.name + "'"), 1);
    }
}

// The limit counts decoded float bytes, not the file's size: 11025 mono frames * 4 bytes = 44100.
// A limit of exactly 44100 passes, so the bound is inclusive.
TEST_F(AudioClipTest, DecodedSizeIsCapped) {
    const auto wav = ToneFile(SF_FORMAT_WAV | SF_FORMAT_PCM_16); // 11025 frames: 44100 bytes decoded
    EXPECT_EQ(AudioClip::Decode("big", wav, {.maxDecodedBytes = 44000}), nullptr);
    // A deferred clip is refused here too, before any samples are decoded, rather than at its
    // first LoadAudioData.
    EXPECT_EQ(AudioClip::Decode("big later", wav, {.preloadAudioData = false, .maxDecodedBytes = 44000}),
              nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "limit"), 2);
    EXPECT_NE(AudioClip::Decode("fits", wav, {.maxDecodedBytes = 44100}), nullptr);
}

TEST_F(AudioClipTest, DeferredDecodingLoadsAndUnloads) {
    const auto tone = Tone(11025, 1, 22050);
    AudioClip* clip = AudioClip::Decode("later", Encode(tone, 1, 22050, SF_FORMAT_FLAC | SF_FORMAT_PCM_16),
                                        {.preloadAudioData = false});
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->PreloadAudioData());
    EXPECT_EQ(clip->LoadState(), AudioDataLoadState::Unloaded);
    EXPECT_EQ(clip->Samples(), 11025); // known from the header
    EXPECT_TRUE(clip->Data().empty());
    std::vector<float> one(1);
    // Without loaded samples GetData fails instead of filling the buffer, even though the clip
    // already knows its length.
    EXPECT_FALSE(clip->GetData(one, 0));
    EXPECT_TRUE(clip->LoadAudioData());
    EXPECT_NEAR(clip->Data()[100], tone[100], 1.0f / 32768);
    EXPECT_TRUE(clip->UnloadAudioData());
    EXPECT_EQ(clip->LoadState(), AudioDataLoadState::Unloaded);
    // Unloading drops only the decoded samples; the clip still has its encoded bytes and can
    // decode them again.
    EXPECT_TRUE(clip->LoadAudioData());
    EXPECT_EQ(clip->Data().size(), tone.size());

    // A clip decoded at once keeps no encoded copy to decode again.
    AudioClip* now = AudioClip::Decode("now", Encode(tone, 1, 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    EXPECT_FALSE(now->UnloadAudioData());
    EXPECT_EQ(now->LoadState(), AudioDataLoadState::Loaded);

    // Truncation past the header shows only when decoding; it fails once and stays failed.
    AudioClip* cut =
        AudioClip::Decode("cut", Cut(Encode(tone, 1, 22050, SF_FORMAT_FLAC | SF_FORMAT_PCM_16), 0.5),
                          {.preloadAudioData = false});
    // Half a FLAC file still has its whole header, so deferred decoding hands out a clip. The same
    // cut decoded at once gives null.
    ASSERT_NE(cut, nullptr);
    log.Clear();
    EXPECT_FALSE(cut->LoadAudioData());
    // The second attempt also returns false but adds no error, which is why the count below stays
    // at one.
    EXPECT_FALSE(cut->LoadAudioData());
    EXPECT_EQ(cut->LoadState(), AudioDataLoadState::Failed);
    EXPECT_EQ(log.Count(LogType::Error, "truncated"), 1);
}

TEST_F(AudioClipTest, LoadReadsAFileAndNamesTheClipAfterIt) {
    const auto bytes = ToneFile(SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    const std::string path = temp / "bgm1.ogg";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing flushes the buffered bytes, so Load finds the complete file.
    std::fclose(f);
    AudioClip* clip = AudioClip::Load(path);
    ASSERT_NE(clip, nullptr);
    // The clip's name is the file name without folder or extension; the error for the missing file
    // below uses the same form.
    EXPECT_EQ(clip->Name(), "bgm1");
    EXPECT_EQ(clip->Samples(), 11025);
    EXPECT_EQ(AudioClip::Load(temp / "missing.wav"), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "Failed to decode audio clip 'missing'"), 1);
}

// Offsets count frames while buffer sizes count floats, so with two channels a buffer of 6 floats
// covers 3 frames.
TEST_F(AudioClipTest, PcmClipsWrapSetDataAndGetData) {
    AudioClip* clip = AudioClip::Create("pcm", 4, 2, 8000);
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->Length(), 0.0005f);
    EXPECT_EQ(clip->Data().size(), 8u);
    EXPECT_EQ(clip->Data()[3], 0.0f);
    const std::vector<float> frames{1, -1, 2, -2, 3, -3}; // three frames from frame 2: the last wraps to 0
    // Frames 2, 3 and then 0 receive the pairs; frame 1 is not touched and keeps its initial
    // silence.
    EXPECT_TRUE(clip->SetData(frames, 2));
    EXPECT_EQ(std::vector<float>(clip->Data().begin(), clip->Data().end()),
              (std::vector<float>{3, -3, 0, 0, 1, -1, 2, -2}));
    std::vector<float> read(4);
    // Reading wraps as well: two frames from frame 3 give frame 3 (2, -2) and then frame 0 (3,
    // -3).
    EXPECT_TRUE(clip->GetData(read, 3));
    EXPECT_EQ(read, (std::vector<float>{2, -2, 3, -3}));

    // Each buffer breaks one rule: 3 floats are not whole stereo frames, and 10 floats are 5
    // frames for a clip of 4. The one-frame buffer is valid and serves to test offsets just past
    // the last frame and below zero.
    std::vector<float> odd(3), tooLong(10), one(2);
    EXPECT_FALSE(clip->SetData(odd, 0));
    EXPECT_FALSE(clip->SetData(tooLong, 0));
    EXPECT_FALSE(clip->GetData(one, 4));
    EXPECT_FALSE(clip->GetData(one, -1));
    EXPECT_EQ(log.Count(LogType::Error, "AudioClip."), 4);

    EXPECT_EQ(AudioClip::Create("none", 0, 1, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("mute", 10, 0, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("still", 10, 1, 0), nullptr);
    // 2^30 frames of two channels are 2^31 samples, one more than a 32-bit int can hold, or 8 GiB
    // as floats.
    EXPECT_EQ(AudioClip::Create("huge", 1 << 30, 2, 44100), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "Failed to create audio clip"), 4);
}

TEST_F(AudioClipTest, CaptureSavesWhatWasMixedAsAWavFile) {
    auto* source = Source(RampClip(1000));
    source->Play();
    Frame(0.01);
    const std::string path = temp / "mix.wav";
    ASSERT_TRUE(capture->Save(path));
    AudioClip* saved = AudioClip::Load(path);
    ASSERT_NE(saved, nullptr);
    // The mixer's output is stereo even though the ramp clip is mono.
    EXPECT_EQ(saved->Channels(), 2);
    EXPECT_EQ(saved->Frequency(), 44100);
    EXPECT_EQ(saved->Data().size(), capture->Samples().size());
    // Exact equality, with no tolerance, holds only if the capture is saved without rounding its
    // floats to integers.
    EXPECT_EQ(std::vector<float>(saved->Data().begin(), saved->Data().end()), capture->Samples());
    EXPECT_FALSE(capture->Save((temp / "no-such-folder/mix.wav")));
}

} // namespace
} // namespace shelltest
