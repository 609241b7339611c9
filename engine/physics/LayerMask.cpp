// The layer-name table: built-in layers 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
// 4 "Water", 5 "UI"; the rest unnamed until set.
#include "engine/physics/LayerMask.h"

#include "engine/log/Log.h"

#include <array>

namespace engine {

namespace {

// Keeps the whole name table in one function-local static, built on the first call and handed out
// by reference, so a rename shows in later lookups. NameToLayer searches it, LayerToName indexes
// it, and both GetMask forms build their bits through NameToLayer.
std::array<std::string, LayerMask::LayerCount>& Names() {
    static std::array<std::string, LayerMask::LayerCount> names = [] {
        std::array<std::string, LayerMask::LayerCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

// "Default" and "Water" give 1 | 16 = 17. Bits are OR-ed, so a repeated name changes nothing.
template <class Range> int MaskOf(const Range& names) {
    int mask = 0;
    for (const auto& name : names)
        if (int layer = LayerMask::NameToLayer(name); layer >= 0)
            mask |= 1 << layer;
    return mask;
}

} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match the first
    // of them. If two layers share a name, the lower index wins.
    if (name.empty())
        return -1;
    const auto& names = Names();
    for (int i = 0; i < LayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name)
            return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= LayerCount)
        return {};
    return Names()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    return MaskOf(names);
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    return MaskOf(names);
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < FirstUserLayer || layer >= LayerCount) {
        Log::Error("LayerMask: layer " + std::to_string(layer) + " is not a user layer (8 to 31).");
        return false;
    }
    Names()[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

} // namespace engine
