// The event system: the current one per world, raycasts over all raycasters, and the Input-phase
// processing.
#include "engine/ui/EventSystem.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/PointerInput.h"

#include <algorithm>

namespace engine {

// Chooses which event system handles a world's pointer input and orders raycast hits so that the
// foremost comes first. Systems join a per-world registry when enabled and leave it when disabled;
// the front one is current, and the registry's Input-phase handler runs only that one. Pointer
// tracking itself is left to the PointerInput each system owns.
SHELL_DEFINE_TYPE(EventSystem) {
    type.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

namespace {

// The enabled event systems of a world; the first processes input in the Input phase. Created
// after the input system, so its phase handler runs after input sampling.
class EventSystemRegistry : public WorldService {
public:
    explicit EventSystemRegistry(World& world) : m_world(world) {
        m_handler = world.AddPhaseHandler(FramePhase::Input, PhaseOrder::EventSystem, [this] {
            if (!list.empty())
                list.front()->Process();
        });
    }
    ~EventSystemRegistry() override { m_world.RemovePhaseHandler(m_handler); }
    std::vector<EventSystem*> list;

private:
    World& m_world;
    int m_handler = -1;
};

} // namespace

EventSystem::EventSystem() : m_pointers(std::make_unique<PointerInput>(*this)) {}

// Defaulted here, where PointerInput is a complete type, as unique_ptr needs for deleting it.
EventSystem::~EventSystem() = default;

EventSystem* EventSystem::Current() {
    auto* registry = World::Current().FindService<EventSystemRegistry>();
    return registry && !registry->list.empty() ? registry->list.front() : nullptr;
}

void EventSystem::OnEnable() {
    World& world = World::Current();
    // Called only for its effect: the input system has to exist before the registry adds its phase
    // handler.
    world.Service<InputSystem>();
    auto& list = world.Service<EventSystemRegistry>().list;
    // Newcomers go to the back. With A and B enabled, disabling and re-enabling A leaves B
    // current.
    if (std::find(list.begin(), list.end(), this) == list.end())
        list.push_back(this);
}

void EventSystem::OnDisable() {
    if (auto* registry = World::Current().FindService<EventSystemRegistry>())
        std::erase(registry->list, this);
    m_pointers->Clear();
}

void EventSystem::Process() {
    m_pointers->Process(InputSystem::Current());
}

bool EventSystem::RaycastComparer(const RaycastResult& a, const RaycastResult& b) {
    BaseRaycaster* ma = a.module.Get();
    BaseRaycaster* mb = b.module.Get();
    // These rules rank whole raycasters; hits from the same one go straight to the sorting layer.
    if (ma && mb && ma != mb) {
        Camera* ca = ma->EventCamera();
        Camera* cb = mb->EventCamera();
        // Camera depth decides only if both have a camera. A hit through depth 1 then beats one
        // through depth 0, whatever their distances.
        if (ca && cb && ca->depth != cb->depth)
            return ca->depth > cb->depth;
        if (ma->SortOrderPriority() != mb->SortOrderPriority())
            return ma->SortOrderPriority() > mb->SortOrderPriority();
        if (ma->RenderOrderPriority() != mb->RenderOrderPriority())
            return ma->RenderOrderPriority() > mb->RenderOrderPriority();
    }
    if (a.sortingLayer != b.sortingLayer)
        return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder)
        return a.sortingOrder > b.sortingOrder;
    // Depth is compared only between hits of the same raycaster; hits from different ones move on
    // to distance.
    if (a.depth != b.depth && ma == mb)
        return a.depth > b.depth;
    if (a.distance != b.distance)
        return a.distance < b.distance;
    // Last resort: the lower index comes first.
    return a.index < b.index;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    // Raycasts may change the set of raycasters, so the loop runs over a snapshot of handles and
    // rechecks each before use.
    std::vector<HandleBase> raycasters;
    for (BaseRaycaster* r : BaseRaycaster::All())
        raycasters.emplace_back(r);
    for (HandleBase& h : raycasters)
        if (auto* r = static_cast<BaseRaycaster*>(h.GetObject()); r && r->IsActiveAndEnabled())
            World::Guard("Raycast", r, [&] { r->Raycast(eventData, results); });
    std::stable_sort(results.begin(), results.end(), &EventSystem::RaycastComparer);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* data = m_pointers->Find(pointerId);
    // False both for an unknown pointer id and for a known pointer with nothing under it.
    return data && data->pointerEnter.Get();
}

const PointerEventData* EventSystem::GetPointerEventData(int pointerId) const {
    return m_pointers->Find(pointerId);
}

} // namespace engine
