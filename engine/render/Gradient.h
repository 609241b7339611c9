// A colour gradient: colour keys and alpha keys at times 0 to 1, evaluated by linear blending
// between the neighbouring keys (or stepped with Fixed). A plain value used for colours over a
// lifetime (particles); no dependencies beyond the math types; any thread.
#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace engine {

struct GradientColorKey {
    Color color = Color::White(); // alpha ignored
    float time = 0;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

enum class GradientMode : int { Blend = 0, Fixed = 1 };

class Gradient {
public:
    // Two white keys of full alpha at 0 and 1.
    Gradient();

    // Keys are kept sorted by time; times are clamped to 0..1 (at most 8 keys of each kind are
    // kept, as artists' tools allow).
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& ColorKeys() const { return m_colorKeys; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return m_alphaKeys; }
    GradientMode mode = GradientMode::Blend;

    // The colour at time t (clamped to 0..1); before the first key the first key's value holds,
    // after the last the last's.
    Color Evaluate(float t) const;

    static constexpr size_t kMaxKeys = 8;

private:
    std::vector<GradientColorKey> m_colorKeys;
    std::vector<GradientAlphaKey> m_alphaKeys;
};

} // namespace engine
