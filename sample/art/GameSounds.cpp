// The games' sounds, synthesised: a rising chime when a game is done, a short pop when a piece
// lands in its place and a low wobble when it is sent back.
#include "sample/art/ArtWriter.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace sampleart {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kRate = float(ArtWriter::kSoundRate);

std::vector<float> Silence(float seconds) {
    return std::vector<float>(size_t(seconds * kRate), 0.0f);
}

// A bell-like note (a sine and its octave, decaying) added at `start` seconds.
void AddNote(std::vector<float>& out, float start, float frequency, float decay, float gain) {
    for (size_t i = size_t(start * kRate); i < out.size(); ++i) {
        const float t = float(i) / kRate - start;
        const float envelope = std::min(t / 0.005f, 1.0f) * std::exp(-t / decay);
        out[i] += gain * envelope *
                  (std::sin(kTwoPi * frequency * t) + 0.3f * std::sin(kTwoPi * 2 * frequency * t));
    }
}

// A tone whose pitch glides from `from` to `to` Hz with a wobble of `vibrato` Hz.
std::vector<float> Glide(float seconds, float from, float to, float vibrato, float gain) {
    std::vector<float> out = Silence(seconds);
    float phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kRate, k = t / seconds;
        const float frequency = (from + (to - from) * k) * (1 + 0.06f * std::sin(kTwoPi * vibrato * t));
        phase += kTwoPi * frequency / kRate;
        const float envelope = std::min(t / 0.004f, 1.0f) * (1 - k) * (1 - k);
        out[i] = gain * envelope * std::sin(phase);
    }
    return out;
}

std::vector<float> Chime() {
    std::vector<float> out = Silence(1.1f);
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int i = 0; i < 4; ++i)
        AddNote(out, 0.11f * float(i), notes[i], 0.35f, 0.28f);
    return out;
}

} // namespace

void MakeGameSounds(ArtWriter& out) {
    out.Sound("games/sounds/done", Chime());
    out.Sound("games/sounds/place", Glide(0.14f, 420, 950, 0, 0.6f));
    out.Sound("games/sounds/wrong", Glide(0.35f, 230, 140, 11, 0.6f));
}

} // namespace sampleart
