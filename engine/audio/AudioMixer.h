// The world's audio mixer: at the start of every frame it mixes exactly the output frames of the
// unscaled time that passed (kOutputRate stereo float, so the audio clock follows the world clock),
// sums every playing source at its volume times the listener volume (without clipping: sums above 1
// are the device's to clamp), and hands the block to the output sink. It holds the listener's
// global volume and pause. A WorldService; main thread (an SDL output sink moves the samples on to
// its device thread).
#pragma once

#include "engine/audio/AudioSink.h"
#include "engine/core/World.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioSource;

class AudioMixer final : public WorldService {
public:
    static constexpr int kOutputRate = 44100;
    static constexpr int kOutputChannels = 2;

    explicit AudioMixer(World& world);
    ~AudioMixer() override;

    // The sink that receives the mix (a NullAudioSink until one is set); returns the new one.
    AudioSink& SetOutput(std::unique_ptr<AudioSink> sink);
    AudioSink& Output() const { return *m_output; }

    // Listener: global volume (0 or more; scales everything) and pause (silences everything and
    // holds every voice, delays included, until resumed).
    float ListenerVolume() const { return m_listenerVolume; }
    void SetListenerVolume(float volume);
    bool ListenerPaused() const { return m_listenerPaused; }
    void SetListenerPaused(bool paused) { m_listenerPaused = paused; }

    // Output frames mixed since the mixer started: the audio clock.
    int64_t MixedFrames() const { return m_mixedFrames; }

private:
    friend class AudioSource;
    // A source with something to play joins the mix; it leaves when it reports nothing plays.
    void Add(AudioSource& source);
    void MixDue();
    void Mix(size_t frames);

    World& m_world;
    int m_frameHook = 0;
    double m_originTime = 0; // the world's unscaled time when the mixer started
    int64_t m_mixedFrames = 0;
    std::unique_ptr<AudioSink> m_output;
    std::vector<Handle<AudioSource>> m_sources;
    std::vector<float> m_block;
    float m_listenerVolume = 1.0f;
    bool m_listenerPaused = false;
};

} // namespace engine
