// UI hit tests over the current event system and the canvases' graphic raycasters.
#include "scripting/InputUtil.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"

namespace shell {

namespace {

// Answers whether the pointer is over the UI, either through the event system or through one
// canvas's raycaster, with press and current position set alike for the raycasts. The isOnUI flag
// overrides the test in CheckMouseOnUI and in the canvas overload, but not in the overload without
// arguments.
engine::PointerEventData PointerAt(engine::Vector2 position) {
    engine::PointerEventData data;
    data.position = position;
    data.pressPosition = position;
    return data;
}

} // namespace

bool InputUtil::CheckMouseOnUI() {
    return isOnUI || IsPointerOverGameObject();
}

bool InputUtil::IsPointerOverGameObject() {
    engine::EventSystem* events = engine::EventSystem::Current();
    if (!events)
        return false;
    int touches = engine::Input::TouchCount();
    if (touches == 0)
        return events->IsPointerOverGameObject();
    for (int i = 0; i < touches; ++i)
        if (events->IsPointerOverGameObject(engine::Input::GetTouch(i).fingerId))
            return true;
    // Both overloads share this list, so it is cleared before each raycast; otherwise old hits
    // would count as new ones.
    m_list.clear();
    events->RaycastAll(PointerAt(engine::Vector2(engine::Input::MousePosition())), m_list);
    return !m_list.empty();
}

bool InputUtil::IsPointerOverGameObject(engine::Canvas* canvas, engine::Vector2 screenPosition) {
    if (isOnUI)
        return true;
    if (!engine::EventSystem::Current() || !canvas)
        return false;
    auto* raycaster = canvas->GetComponent<engine::GraphicRaycaster>();
    if (!raycaster)
        return false;
    m_list.clear();
    raycaster->Raycast(PointerAt(screenPosition), m_list);
    return !m_list.empty();
}

} // namespace shell
