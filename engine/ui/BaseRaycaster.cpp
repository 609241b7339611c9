// The raycaster registry of a world.
#include "engine/ui/BaseRaycaster.h"

#include "engine/core/World.h"

#include <algorithm>

namespace engine {

SHELL_DEFINE_TYPE(BaseRaycaster) {}

namespace {

class RaycasterRegistry : public WorldService {
public:
    explicit RaycasterRegistry(World&) {}
    std::vector<BaseRaycaster*> list;
};

} // namespace

std::vector<BaseRaycaster*> BaseRaycaster::All() {
    auto* registry = World::Current().FindService<RaycasterRegistry>();
    return registry ? registry->list : std::vector<BaseRaycaster*>{};
}

void BaseRaycaster::OnEnable() {
    auto& list = World::Current().Service<RaycasterRegistry>().list;
    if (std::find(list.begin(), list.end(), this) == list.end())
        list.push_back(this);
}

void BaseRaycaster::OnDisable() {
    if (auto* registry = World::Current().FindService<RaycasterRegistry>())
        std::erase(registry->list, this);
}

} // namespace engine
