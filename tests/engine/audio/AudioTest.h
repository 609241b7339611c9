// Fixture for the audio tests: a fresh world whose mixer writes into a WAV capture, clips made from
// sample values, and encoded sound files written with libsndfile itself.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavCaptureSink.h"
#include "tests/support/EngineTest.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <sndfile.h>
#include <string>
#include <vector>

namespace shelltest {

// Output frames in `seconds` of audio.
inline size_t OutFrames(double seconds) {
    return size_t(seconds * engine::AudioMixer::kOutputRate + 0.5);
}

// A sample value for frame i that is never zero and differs from its neighbours.
inline float Ramp(int64_t i) {
    return 0.01f + float(i % 4000) * 0.0002f;
}

class AudioTest : public EngineTest {
protected:
    AudioTest() {
        auto sink = std::make_unique<engine::WavCaptureSink>();
        capture = sink.get();
        world->Service<engine::AudioMixer>().SetOutput(std::move(sink));
    }

    engine::AudioMixer& Mixer() { return world->Service<engine::AudioMixer>(); }

    // A clip whose frame i, channel c holds value(i, c).
    engine::AudioClip* MakeClip(const std::string& name, int frames, int channels, int frequency,
                                const std::function<float(int64_t, int)>& value) {
        engine::AudioClip* clip = engine::AudioClip::Create(name, frames, channels, frequency);
        std::vector<float> data(size_t(frames) * size_t(channels));
        for (int64_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                data[size_t(i * channels + c)] = value(i, c);
        EXPECT_TRUE(clip->SetData(data, 0));
        return clip;
    }
    engine::AudioClip* RampClip(int frames, int frequency = engine::AudioMixer::kOutputRate) {
        return MakeClip("ramp", frames, 1, frequency, [](int64_t i, int) { return Ramp(i); });
    }
    engine::AudioClip* ConstantClip(float value, int frames = engine::AudioMixer::kOutputRate) {
        return MakeClip("constant", frames, 1, engine::AudioMixer::kOutputRate,
                        [value](int64_t, int) { return value; });
    }

    // A source on a new object, with the clip set (not yet playing).
    engine::AudioSource* Source(engine::AudioClip* clip, const std::string& name = "Speaker") {
        auto* source = engine::GameObject::Create(name)->AddComponent<engine::AudioSource>();
        source->clip = clip;
        return source;
    }

    // Index of the first captured frame with a non-zero left sample at or after `from`, or -1.
    int64_t FirstSound(size_t from = 0) const {
        for (size_t i = from; i < capture->Frames(); ++i)
            if (capture->Sample(i, 0) != 0.0f)
                return int64_t(i);
        return -1;
    }
    bool SilentFrom(size_t from) const {
        for (size_t i = from * 2; i < capture->Samples().size(); ++i)
            if (capture->Samples()[i] != 0.0f)
                return false;
        return true;
    }

    // Encodes samples with libsndfile (format e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16) and returns the bytes.
    std::vector<uint8_t> Encode(const std::vector<float>& samples, int channels, int frequency, int format) {
        const std::string path = temp / ("encoded-" + std::to_string(m_encoded++));
        SF_INFO info{};
        info.channels = channels;
        info.samplerate = frequency;
        info.format = format;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
        if (!file)
            return {};
        sf_writef_float(file, samples.data(), sf_count_t(samples.size() / size_t(channels)));
        sf_close(file);
        return ReadBytes(path);
    }
    static std::vector<uint8_t> ReadBytes(const std::string& path) {
        std::vector<uint8_t> bytes;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            for (int c; (c = std::fgetc(f)) != EOF;)
                bytes.push_back(uint8_t(c));
            std::fclose(f);
        }
        return bytes;
    }

    engine::WavCaptureSink* capture = nullptr;

private:
    int m_encoded = 0;
};

} // namespace shelltest
