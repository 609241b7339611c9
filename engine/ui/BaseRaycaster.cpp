// The raycaster registry of a world.
#include "engine/ui/BaseRaycaster.h"

#include "engine/core/SlotList.h"
#include "engine/core/World.h"

namespace engine {

SHELL_DEFINE_TYPE(BaseRaycaster) {}

struct RaycasterSlot {
    static size_t& Of(BaseRaycaster* r) { return r->m_registrySlot; }
};

namespace {

// Enabled raycasters in the order they were enabled; enabling and disabling cost O(1).
class RaycasterRegistry : public WorldService {
public:
    explicit RaycasterRegistry(World&) {}
    SlotList<BaseRaycaster, RaycasterSlot> list;
};

} // namespace

std::vector<BaseRaycaster*> BaseRaycaster::All() {
    auto* registry = World::Current().FindService<RaycasterRegistry>();
    return registry ? registry->list.Items() : std::vector<BaseRaycaster*>{};
}

void BaseRaycaster::OnEnable() {
    auto& list = World::Current().Service<RaycasterRegistry>().list;
    if (!list.Contains(this))
        list.PushBack(this);
}

void BaseRaycaster::OnDisable() {
    if (auto* registry = World::Current().FindService<RaycasterRegistry>())
        registry->list.Remove(this);
}

} // namespace engine
