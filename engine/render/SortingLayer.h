// Sorting layers by name: their order decides which renderers draw over which (a later layer draws
// over an earlier one). "Default" always exists; the app package fixes the order in its settings; a
// name used before it was defined is added at the end, with a warning. Process-wide; main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayer {
public:
    // Replaces the layer order ("Default" is kept, at the position given or first).
    static void SetLayers(const std::vector<std::string>& namesInOrder);
    static std::vector<std::string> Layers();
    // Position of the layer in the order (an empty name is "Default").
    static int ValueOf(std::string_view name);
    // Reads the layer order of an app package, a JSON array of layer names (the package's
    // "scenes/sorting_layers.json"), and applies it. A missing file leaves the order as it is and
    // returns true; a malformed one is logged and changes nothing.
    static bool LoadLayers(const std::string& path);
};

} // namespace engine
