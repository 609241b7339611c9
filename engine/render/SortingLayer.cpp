// The sorting layer order.
#include "engine/render/SortingLayer.h"

#include "engine/io/JsonText.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

namespace {
// Holds the process-wide list of sorting layer names, in which a layer's position is its sorting
// value. SetLayers replaces the list, from code or from a JSON file through LoadLayers, and
// ValueOf searches it, adding names it does not know. Values obtained earlier are not updated when
// the list is replaced.
std::vector<std::string>& Order() {
    static std::vector<std::string> order = {"Default"};
    return order;
}
} // namespace

void SortingLayer::SetLayers(const std::vector<std::string>& namesInOrder) {
    std::vector<std::string> order;
    // The first occurrence of a repeated name counts: UI, Default, UI becomes UI, Default, with UI
    // at 0 and Default at 1.
    for (const std::string& name : namesInOrder)
        if (std::find(order.begin(), order.end(), name) == order.end())
            order.push_back(name);
    if (std::find(order.begin(), order.end(), "Default") == order.end())
        order.insert(order.begin(), "Default");
    Order() = std::move(order);
}

std::vector<std::string> SortingLayer::Layers() {
    return Order();
}

int SortingLayer::ValueOf(std::string_view name) {
    if (name.empty())
        name = "Default";
    std::vector<std::string>& order = Order();
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == name)
            return int(i);
    // Adding the name means that the warning comes once per name until the layers are replaced,
    // and that the positions of the existing layers do not change.
    Log::Warning("Sorting layer '" + std::string(name) + "' is not defined; it is added after the others.");
    order.emplace_back(name);
    return int(order.size() - 1);
}

bool SortingLayer::LoadLayers(const std::string& path) {
    std::error_code missing;
    if (!std::filesystem::exists(path, missing))
        return true;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    nlohmann::json doc = ParseJson(text.str(), error);
    if (!in || doc.is_discarded() || !doc.is_array()) {
        Log::Error("Failed to read the sorting layers '" + path +
                   "': " + (doc.is_discarded() ? error : "expected a JSON array of layer names") + ".");
        return false;
    }
    // The names are collected in full before SetLayers runs, so a bad entry halfway through leaves
    // the current order untouched.
    std::vector<std::string> names;
    for (const auto& entry : doc) {
        if (!entry.is_string() || entry.get_ref<const std::string&>().empty()) {
            Log::Error("Failed to read the sorting layers '" + path + "': the entry " + JsonPreview(entry) +
                       " is not a layer name.");
            return false;
        }
        names.push_back(entry.get<std::string>());
    }
    SetLayers(names);
    return true;
}

} // namespace engine
