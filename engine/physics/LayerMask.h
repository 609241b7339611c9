// Layer names and layer masks. A mask is a 32-bit set of GameObject::Layer() bits; the name table is
// the project's layer settings (built-in names, user layers 8 to 31 settable). Process-wide table;
// main thread only.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LayerMask {
public:
    static constexpr int LayerCount = 32;
    static constexpr int FirstUserLayer = 8;
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int AllLayers = -1;
    // Every layer except "Ignore Raycast": the default mask of the physics queries.
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);

    // The layer of that name, or -1.
    static int NameToLayer(std::string_view name);
    // The name of a layer; empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);
    // Names a user layer (8 to 31); an empty name clears it. Built-in layers cannot be renamed: that
    // is logged and refused.
    static bool SetLayerName(int layer, std::string name);

    // Whether the mask holds the layer (layers outside 0..31 are in no mask).
    static bool Contains(int mask, int layer) {
        return layer >= 0 && layer < LayerCount && ((static_cast<unsigned>(mask) >> layer) & 1u);
    }
};

} // namespace engine
