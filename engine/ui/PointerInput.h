// The pointer side of the event system: one event record per mouse button and per finger, their
// raycasts, and the sequence of UI events that presses, moves and releases cause (hover enter and
// exit along the hierarchy, down, up and click on the pressed object, potential drag, begin drag,
// drag, end drag and drop). Owned by its event system; main thread.
#pragma once

#include "engine/ui/PointerEventData.h"

#include <map>

namespace engine {

class EventSystem;
class InputSystem;

class PointerInput {
public:
    explicit PointerInput(EventSystem& system) : m_system(system) {}

    void Process(InputSystem& input);
    const PointerEventData* Find(int pointerId) const;
    void Clear() { m_pointers.clear(); }

private:
    PointerEventData& Get(int pointerId, bool& created);
    void Raycast(PointerEventData& data);
    void ProcessTouches(InputSystem& input);
    void ProcessMouse(InputSystem& input);
    void ProcessPress(PointerEventData& data, bool pressed, bool released, bool isTouch);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void HandleExitAndEnter(PointerEventData& data, GameObject* newEnter);

    EventSystem& m_system;
    std::map<int, PointerEventData> m_pointers;
};

} // namespace engine
