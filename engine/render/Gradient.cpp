// Gradient keys and their evaluation.
#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {

namespace {

// Evaluates colour and alpha over time from two independent key lists, which may differ in length
// and times. SetKeys passes both through Normalise, and Sample depends on the resulting order,
// since it walks from the front to the first key at or after t.
template <class Key> void Normalise(std::vector<Key>& keys) {
    for (Key& k : keys)
        k.time = Mathf::Clamp01(k.time);
    // Sorting follows clamping, so keys given at -1 and 0 tie at 0, and the stable sort keeps them
    // in the order given.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    // Trimming after the sort drops the latest keys: of ten, the eighth's value then holds to the
    // end.
    if (keys.size() > Gradient::kMaxKeys)
        keys.resize(Gradient::kMaxKeys);
}

// The blend of the keys around t through get(key), or the left key's value in Fixed mode.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Value fallback, Get get) {
    if (keys.empty())
        return fallback;
    if (t <= keys.front().time)
        return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& right = keys[i];
        // Stops at the first key not before t. With two keys at 0.5, t = 0.5 ends on the first,
        // while a later t blends from the second, which makes a hard step.
        if (t > right.time)
            continue;
        const Key& left = keys[i - 1];
        if (mode == GradientMode::Fixed)
            return t < right.time ? get(left) : get(right);
        float span = right.time - left.time;
        // For keys at 0.2 and 0.6, t = 0.3 gives 0.1 / 0.4 = 0.25, a quarter of the way to the
        // right key. The test keeps a zero span out of the division.
        float f = span > 0 ? (t - left.time) / span : 1.0f;
        return get(left) + (get(right) - get(left)) * f;
    }
    return get(keys.back());
}

} // namespace

Gradient::Gradient() : m_colorKeys{{Color::White(), 0}, {Color::White(), 1}}, m_alphaKeys{{1, 0}, {1, 1}} {}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    Normalise(colorKeys);
    Normalise(alphaKeys);
    m_colorKeys = std::move(colorKeys);
    m_alphaKeys = std::move(alphaKeys);
}

Color Gradient::Evaluate(float t) const {
    t = Mathf::Clamp01(t);
    // An empty colour list yields white, and an empty alpha list below yields 1.
    Vector3 rgb = Sample(m_colorKeys, t, mode, Vector3(1, 1, 1),
                         [](const GradientColorKey& k) { return Vector3(k.color.r, k.color.g, k.color.b); });
    float a = Sample(m_alphaKeys, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb.x, rgb.y, rgb.z, a};
}

} // namespace engine
