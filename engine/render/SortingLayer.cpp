// The sorting layer order.
#include "engine/render/SortingLayer.h"

#include "engine/log/Log.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<std::string>& Order() {
    static std::vector<std::string> order = {"Default"};
    return order;
}
} // namespace

void SortingLayer::SetLayers(const std::vector<std::string>& namesInOrder) {
    std::vector<std::string> order;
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
    Log::Warning("Sorting layer '" + std::string(name) + "' is not defined; it is added after the others.");
    order.emplace_back(name);
    return int(order.size() - 1);
}

} // namespace engine
