// Mixing the world's audio block by block, as the frame clock advances.
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioSink.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Turns elapsed world time into output: a per-frame handler calls MixDue, which works out how many
// frames are owed, and Mix renders them in blocks of at most this many through one reused buffer.
// Sources join through Add, and m_inMixer keeps each from being listed twice.
constexpr size_t kBlockFrames = 1024;
}

AudioMixer::AudioMixer(World& world)
    : m_world(world), m_originTime(world.TimeData().unscaledTime),
      m_output(std::make_unique<NullAudioSink>()), m_block(kBlockFrames * kOutputChannels) {
    m_frameHook =
        world.AddPhaseHandler(FramePhase::NativeMessages, PhaseOrder::AudioMix, [this] { MixDue(); });
}

AudioMixer::~AudioMixer() {
    // The handler captures this, so it must not outlive the mixer.
    m_world.RemovePhaseHandler(m_frameHook);
}

AudioSink& AudioMixer::SetOutput(std::unique_ptr<AudioSink> sink) {
    m_output = sink ? std::move(sink) : std::make_unique<NullAudioSink>();
    return *m_output;
}

void AudioMixer::SetListenerVolume(float volume) {
    m_listenerVolume = std::max(0.0f, volume);
}

void AudioMixer::Add(AudioSource& source) {
    if (source.m_inMixer)
        return;
    source.m_inMixer = true;
    m_sources.emplace_back(&source);
}

void AudioMixer::MixDue() {
    // Rounding the total since the start, not each step, keeps errors from adding up: at 144 steps
    // a second (306.25 frames each) the first four mixes are 306, 307, 306 and 306, together
    // 1,225.
    const auto due = std::llround((m_world.TimeData().unscaledTime - m_originTime) * kOutputRate);
    if (due > m_mixedFrames)
        Mix(size_t(due - m_mixedFrames));
}

void AudioMixer::Mix(size_t frames) {
    while (frames > 0) {
        const size_t n = std::min(frames, kBlockFrames);
        std::fill_n(m_block.begin(), n * kOutputChannels, 0.0f);
        if (!m_listenerPaused) {
            // A source with nothing left to play (or paused) leaves the list until it plays again.
            const size_t count = m_sources.size();
            for (size_t i = 0; i < count; ++i) {
                AudioSource* source = m_sources[i].Get();
                if (source && !source->Mix(m_block.data(), n, m_listenerVolume)) {
                    // Clearing the flag lets Add accept the source again; the null handle is swept
                    // out below along with those of destroyed sources.
                    source->m_inMixer = false;
                    m_sources[i] = nullptr;
                }
            }
            std::erase_if(m_sources, [](const Handle<AudioSource>& s) { return !s.IsAlive(); });
        }
        // Written while paused too, as silence, so the audio clock keeps advancing.
        m_output->Write(m_block.data(), n);
        m_mixedFrames += int64_t(n);
        frames -= n;
    }
}

} // namespace engine
