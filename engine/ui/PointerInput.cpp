// Pointer processing: presses, releases, hover and drags turned into UI events.
#include "engine/ui/PointerInput.h"

#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

#include <algorithm>

namespace engine {

namespace {

// Turns a frame's input into calls on UI handlers. Process chooses touches or the mouse; either
// path refreshes a pointer's record (position, delta, raycast hit) and then runs the press step
// before hover and drag, which read what the press stored. Records stay in m_pointers between
// frames, so a press, a drag and a release can be matched up; a finger's record goes when it
// lifts. Handlers can destroy objects, so targets are kept as handles and read again after calls.
constexpr float kDoubleClickSeconds = 0.3f;

using namespace ExecuteEvents;

// The object and its ancestors, nearest first, as handles (handlers may destroy objects).
std::vector<Handle<GameObject>> Chain(GameObject* go) {
    std::vector<Handle<GameObject>> out;
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->Parent())
        out.emplace_back(&t->gameObject());
    return out;
}

// Finds the nearest shared ancestor, counting each object as its own ancestor: for a panel and a
// button inside it the result is the panel. Null when either is null or they share no root.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b)
        return nullptr;
    for (Transform* ta = &a->transform(); ta; ta = ta->Parent())
        for (Transform* tb = &b->transform(); tb; tb = tb->Parent())
            if (ta == tb)
                return &ta->gameObject();
    return nullptr;
}

// Unscaled time keeps double-click timing independent of the game's time scale.
float Now() {
    return static_cast<float>(World::Current().TimeData().unscaledTime);
}

} // namespace

// The pointer leads into the map, so it holds only until that record is erased or Clear runs.
const PointerEventData* PointerInput::Find(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    return it == m_pointers.end() ? nullptr : &it->second;
}

// An existing record is returned untouched; `created` lets the caller seed the position, so that a
// new pointer does not report a jump from the origin as its delta.
PointerEventData& PointerInput::Get(int pointerId, bool& created) {
    auto [it, inserted] = m_pointers.try_emplace(pointerId);
    if (inserted)
        it->second.pointerId = pointerId;
    created = inserted;
    return it->second;
}

void PointerInput::Raycast(PointerEventData& data) {
    std::vector<RaycastResult> results;
    m_system.RaycastAll(data, results);
    // Reset first, so that a miss leaves no hit from the previous frame. The order given by
    // RaycastAll then decides, skipping objects that no longer exist.
    data.pointerCurrentRaycast = {};
    for (const RaycastResult& r : results)
        if (r.gameObject.Get()) {
            data.pointerCurrentRaycast = r;
            break;
        }
}

void PointerInput::Process(InputSystem& input) {
    // While there is any touch the mouse is not processed.
    if (input.TouchCount() > 0)
        ProcessTouches(input);
    else if (input.MousePresent())
        ProcessMouse(input);
}

void PointerInput::ProcessTouches(InputSystem& input) {
    std::vector<Touch> touches = input.Touches();
    for (const Touch& touch : touches) {
        bool created = false;
        PointerEventData& data = Get(touch.fingerId, created);
        bool pressed = touch.phase == TouchPhase::Began;
        bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        if (created)
            data.position = touch.position;
        data.button = InputButton::Left;
        data.delta = pressed ? Vector2() : touch.position - data.position;
        data.position = touch.position;
        Raycast(data);
        ProcessPress(data, pressed, released, true);
        // The release has already sent the exit and end-drag events, so the record is dropped
        // without the move and drag steps.
        if (released) {
            m_pointers.erase(touch.fingerId);
        } else {
            ProcessMove(data);
            ProcessDrag(data);
        }
    }
}

void PointerInput::ProcessMouse(InputSystem& input) {
    bool created = false;
    PointerEventData& left = Get(kMouseLeftId, created);
    Vector2 position = input.MousePosition();
    if (created)
        left.position = position;
    left.button = InputButton::Left;
    left.delta = position - left.position;
    left.position = position;
    Raycast(left);

    // `left` stays valid while these are inserted, because a std::map does not move its elements.
    PointerEventData& right = Get(kMouseRightId, created);
    PointerEventData& middle = Get(kMouseMiddleId, created);
    // The buttons share one cursor, so a single raycast serves all three records.
    for (PointerEventData* other : {&right, &middle}) {
        other->position = left.position;
        other->delta = left.delta;
        other->pointerCurrentRaycast = left.pointerCurrentRaycast;
        other->pointerEnter = left.pointerEnter; // hover belongs to the left button's record
    }
    right.button = InputButton::Right;
    middle.button = InputButton::Middle;

    ProcessPress(left, input.GetMouseButtonDown(0), input.GetMouseButtonUp(0), false);
    ProcessMove(left);
    ProcessDrag(left);
    ProcessPress(right, input.GetMouseButtonDown(1), input.GetMouseButtonUp(1), false);
    ProcessDrag(right);
    ProcessPress(middle, input.GetMouseButtonDown(2), input.GetMouseButtonUp(2), false);
    ProcessDrag(middle);
}

// The press part comes first, so a press and release within one frame still make a complete click.
void PointerInput::ProcessPress(PointerEventData& data, bool pressed, bool released, bool isTouch) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    if (pressed) {
        data.eligibleForClick = true;
        // With no delta, ProcessDrag does nothing in the frame of the press.
        data.delta = {};
        data.dragging = false;
        // Set before the potential-drag event, so a handler that turns it off there makes the drag
        // begin at the first movement.
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        // A finger has no hover before it lands, so enter events are sent here, ahead of the down
        // event.
        if (isTouch)
            HandleExitAndEnter(data, over);

        GameObject* newPressed =
            ExecuteHierarchy<IPointerDownHandler>(over, data, &IPointerDownHandler::OnPointerDown);
        // An object that handles clicks but not presses still becomes the pressed object,
        // otherwise its click could not match at release.
        if (!newPressed)
            newPressed = GetEventHandler<IPointerClickHandler>(over);
        float now = Now();
        // Each press is timed against the one before: presses at 10.0, 10.2 and 10.4 s on the same
        // object count 1, 2 and 3.
        if (newPressed && newPressed == data.lastPress.Get() && now - data.clickTime < kDoubleClickSeconds)
            ++data.clickCount;
        else
            data.clickCount = 1;
        data.clickTime = now;
        data.pointerPress = newPressed;
        data.rawPointerPress = over;
        data.pointerDrag = GetEventHandler<IDragHandler>(over);
        if (data.pointerDrag.Get())
            Execute<IInitializePotentialDragHandler>(
                data.pointerDrag.Get(), data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
    if (released) {
        Execute<IPointerUpHandler>(data.pointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
        // Read again, since the up handler may have destroyed the object.
        over = data.pointerCurrentRaycast.gameObject.Get();
        GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(over);
        // A click needs the release to resolve to the same handler as the press. A drop is tried
        // only when no click was sent.
        if (data.pointerPress.Get() && data.pointerPress.Get() == clickHandler && data.eligibleForClick)
            Execute<IPointerClickHandler>(data.pointerPress.Get(), data,
                                          &IPointerClickHandler::OnPointerClick);
        else if (data.pointerDrag.Get() && data.dragging)
            ExecuteHierarchy<IDropHandler>(over, data, &IDropHandler::OnDrop);
        data.eligibleForClick = false;
        data.lastPress = data.pointerPress;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
        // End drag follows the drop, and `dragging` is cleared only afterwards because both tests
        // read it.
        if (data.pointerDrag.Get() && data.dragging)
            Execute<IEndDragHandler>(data.pointerDrag.Get(), data, &IEndDragHandler::OnEndDrag);
        data.dragging = false;
        data.pointerDrag = nullptr;
        over = data.pointerCurrentRaycast.gameObject.Get();
        if (isTouch) {
            HandleExitAndEnter(data, nullptr);
        } else if (over != data.pointerEnter.Get()) {
            HandleExitAndEnter(data, nullptr);
            HandleExitAndEnter(data, over);
        }
    }
}

void PointerInput::ProcessMove(PointerEventData& data) {
    HandleExitAndEnter(data, data.pointerCurrentRaycast.gameObject.Get());
}

void PointerInput::ProcessDrag(PointerEventData& data) {
    if (!data.IsPointerMoving() || !data.pointerDrag.Get())
        return;
    if (!data.dragging) {
        float threshold = float(m_system.pixelDragThreshold);
        // Squared lengths avoid a root: with a threshold of 10, a move of (6, 8) gives 100 >= 100
        // and starts the drag.
        if (!data.useDragThreshold ||
            (data.pressPosition - data.position).SqrMagnitude() >= threshold * threshold) {
            Execute<IBeginDragHandler>(data.pointerDrag.Get(), data, &IBeginDragHandler::OnBeginDrag);
            data.dragging = true;
        }
    }
    if (!data.dragging)
        return;
    // When another object takes the drag, as a scrolling parent does from a button, the pressed
    // one gets its up event now and the click is given up.
    if (data.pointerPress.Get() != data.pointerDrag.Get()) {
        Execute<IPointerUpHandler>(data.pointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    Execute<IDragHandler>(data.pointerDrag.Get(), data, &IDragHandler::OnDrag);
}

void PointerInput::HandleExitAndEnter(PointerEventData& data, GameObject* newEnter) {
    // With no new object, or no living previous one, everything still listed as hovered is exited.
    // The list is moved out first, so handlers that change the record cannot disturb the loop.
    if (!newEnter || !data.pointerEnter.Get()) {
        std::vector<Handle<GameObject>> hovered = std::move(data.hovered);
        data.hovered.clear();
        for (Handle<GameObject>& h : hovered)
            Execute<IPointerExitHandler>(h.Get(), data, &IPointerExitHandler::OnPointerExit);
        if (!newEnter) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    if (data.pointerEnter.Get() == newEnter)
        return;
    // Exit handlers may destroy the new object; the handle then gives null, Chain is empty and no
    // enter events follow.
    Handle<GameObject> entering(newEnter);
    GameObject* common = CommonRoot(data.pointerEnter.Get(), newEnter);
    // Both walks stop at the common ancestor: moving between two buttons of one panel exits the
    // first and enters the second, while the panel hears nothing.
    for (Handle<GameObject>& h : Chain(data.pointerEnter.Get())) {
        if (!h.Get() || h.Get() == common)
            break;
        std::erase_if(data.hovered, [&](const Handle<GameObject>& x) { return x.Get() == h.Get(); });
        Execute<IPointerExitHandler>(h.Get(), data, &IPointerExitHandler::OnPointerExit);
    }
    data.pointerEnter = entering;
    for (Handle<GameObject>& h : Chain(entering.Get())) {
        if (!h.Get() || h.Get() == common)
            break;
        data.hovered.push_back(h);
        Execute<IPointerEnterHandler>(h.Get(), data, &IPointerEnterHandler::OnPointerEnter);
    }
}

} // namespace engine
