// Input sampling: the queue of raw events becomes the frame's buttons, pointer and touches.
#include "engine/input/InputSystem.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <string>

namespace engine {

namespace {

// Turns a queue of raw mouse and touch events into the state game code sees for one frame. Sample
// drives it: feeders add events, BeginFrame ages last frame's state, Apply and ApplyTouch consume
// the queue from the front until one event has to wait, and EndFrame derives the held buttons and
// the pointer movement. Real button state is kept apart from the reported state, because the left
// button can also be held by the primary finger. The vectors of touches and of their last change
// times are parallel, so an entry added to or removed from one must be matched in the other.
bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool IsOver(const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}

} // namespace

// The handler captures this, so its id is kept for the destructor, which must unregister it before
// the object goes away.
InputSystem::InputSystem(World& world) : m_world(world) {
    m_phaseHandler =
        world.AddPhaseHandler(FramePhase::Input, PhaseOrder::InputSampling, [this] { Sample(); });
}

InputSystem::~InputSystem() {
    m_world.RemovePhaseHandler(m_phaseHandler);
}

InputSystem& InputSystem::Current() {
    return World::Current().Service<InputSystem>();
}

void InputSystem::InjectMouseMove(Vector2 position) {
    m_queue.push_back({EventKind::MouseMove, 0, false, position});
}

void InputSystem::InjectMouseButton(int button, bool down) {
    m_queue.push_back({EventKind::MouseButton, button, down, {}});
}

void InputSystem::InjectTouchDown(int fingerId, Vector2 position) {
    m_queue.push_back({EventKind::TouchDown, fingerId, true, position});
}

void InputSystem::InjectTouchMove(int fingerId, Vector2 position) {
    m_queue.push_back({EventKind::TouchMove, fingerId, true, position});
}

void InputSystem::InjectTouchUp(int fingerId, Vector2 position) {
    m_queue.push_back({EventKind::TouchUp, fingerId, false, position});
}

// Carries no position: ApplyTouch leaves a cancelled touch where it was last seen.
void InputSystem::InjectTouchCancel(int fingerId) {
    m_queue.push_back({EventKind::TouchCancel, fingerId, false, {}});
}

// Ids count up from 1 and are not reused, so removing an id a second time cannot hit a newer
// feeder.
int InputSystem::AddFeeder(std::function<void(double)> feeder) {
    int id = ++m_nextFeederId;
    m_feeders.push_back({id, std::move(feeder)});
    return id;
}

void InputSystem::RemoveFeeder(int id) {
    std::erase_if(m_feeders, [id](const Feeder& f) { return f.id == id; });
}

bool InputSystem::GetMouseButton(int button) const {
    return button >= 0 && button < kMouseButtonCount && m_held[button];
}

// Compares the state EndFrame computed with the copy BeginFrame took, so presses simulated by a
// finger count too. The range test comes first and keeps a bad button number from indexing the
// arrays.
bool InputSystem::GetMouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtonCount && m_held[button] && !m_heldBefore[button];
}

bool InputSystem::GetMouseButtonUp(int button) const {
    return button >= 0 && button < kMouseButtonCount && !m_held[button] && m_heldBefore[button];
}

Touch InputSystem::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount()) {
        Log::Error("Input.GetTouch: index " + std::to_string(index) + " out of bounds (touch count " +
                   std::to_string(TouchCount()) + ").");
        return {};
    }
    return m_touches[static_cast<size_t>(index)];
}

// Keeps the pointer position, the mouse-present flag, the feeders and the two switches. The
// previous position is set to the current one so that no movement is left over.
void InputSystem::Reset() {
    m_queue.clear();
    m_touches.clear();
    m_lastChange.clear();
    m_changedFingers.clear();
    m_ignoredFingers.clear();
    m_primaryFinger = -1;
    m_primaryEndedThisFrame = false;
    for (int b = 0; b < kMouseButtonCount; ++b)
        m_realButtons[b] = m_realChanged[b] = m_held[b] = m_heldBefore[b] = false;
    m_mouseDelta = {};
    m_mousePositionBefore = m_mousePosition;
}

void InputSystem::Sample() {
    m_now = m_world.TimeData().unscaledTime;
    // Iterates over a copy, since a callback may add or remove feeders and so reallocate the
    // member vector. One added here first runs in the next phase.
    auto feeders = m_feeders;
    for (auto& f : feeders)
        if (f.fn)
            f.fn(m_now);

    // Must come before the queue is applied: it clears the per-frame change marks that Apply and
    // ApplyTouch use to decide whether an event has to wait.
    BeginFrame();
    size_t applied = 0;
    while (applied < m_queue.size() && Apply(m_queue[applied]))
        ++applied;
    // Drops just the applied prefix. The event that returned false stays at the front and is tried
    // first next frame.
    m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(applied));
    EndFrame();
}

void InputSystem::BeginFrame() {
    // Finished touches stay listed for the one frame that shows their end and are removed here.
    // Walking backwards keeps the remaining indices valid for both vectors.
    for (size_t i = m_touches.size(); i-- > 0;)
        if (IsOver(m_touches[i])) {
            m_touches.erase(m_touches.begin() + static_cast<std::ptrdiff_t>(i));
            m_lastChange.erase(m_lastChange.begin() + static_cast<std::ptrdiff_t>(i));
        }
    for (Touch& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    m_changedFingers.clear();
    m_primaryEndedThisFrame = false;
    for (int b = 0; b < kMouseButtonCount; ++b) {
        m_realChanged[b] = false;
        m_heldBefore[b] = m_held[b];
    }
    m_mousePositionBefore = m_mousePosition;
}

// The left button is held if the real one is or the primary finger is still down, so lifting the
// finger while the real button is pressed does not report a release.
void InputSystem::EndFrame() {
    bool primaryDown = false;
    if (m_simulateMouse)
        if (Touch* t = FindTouch(m_primaryFinger))
            primaryDown = !IsOver(*t);
    for (int b = 0; b < kMouseButtonCount; ++b)
        m_held[b] = m_realButtons[b] || (b == 0 && primaryDown);
    m_mouseDelta = m_mousePosition - m_mousePositionBefore;
}

Touch* InputSystem::FindTouch(int fingerId) {
    for (Touch& t : m_touches)
        if (t.fingerId == fingerId)
            return &t;
    return nullptr;
}

bool InputSystem::Apply(const RawEvent& event) {
    switch (event.kind) {
    case EventKind::MouseMove:
        m_mousePosition = event.position;
        m_mousePresent = true;
        return true;
    case EventKind::MouseButton: {
        int b = event.id;
        if (b < 0 || b >= kMouseButtonCount) {
            Log::Warning("Input: mouse button " + std::to_string(b) + " does not exist; event ignored.");
            return true;
        }
        m_mousePresent = true;
        // A repeat of the current state is dropped before the wait test, so a duplicate press
        // neither counts as a change nor holds up the queue.
        if (m_realButtons[b] == event.down)
            return true;
        // With a press and a release queued together, the press is applied in this frame and the
        // release in the next, so game code sees both edges.
        if (m_realChanged[b])
            return false;
        m_realButtons[b] = event.down;
        m_realChanged[b] = true;
        return true;
    }
    default:
        return ApplyTouch(event);
    }
}

bool InputSystem::ApplyTouch(const RawEvent& event) {
    const int finger = event.id;
    const bool ignored = Contains(m_ignoredFingers, finger);
    Touch* touch = FindTouch(finger);
    const bool changedThisFrame = Contains(m_changedFingers, finger);

    if (event.kind == EventKind::TouchDown) {
        if (ignored)
            return true;
        // This finger began or ended this frame. Its new down waits until BeginFrame has cleared
        // the marks and removed the touch if it had ended.
        if (touch && changedThisFrame)
            return false;
        if (touch) {
            Log::Warning("Input: finger " + std::to_string(finger) + " is already down; event ignored.");
            return true;
        }
        // Taking a new primary finger now would leave the left button held at both ends of the
        // frame, and neither the release nor the new press would show.
        if (m_simulateMouse && m_primaryEndedThisFrame)
            return false; // the simulated button was released this frame; a new press shows next frame
        // Touches that ended this frame are still listed but do not count as down, so they do not
        // cause a new finger to be ignored.
        if (!m_multiTouch &&
            std::any_of(m_touches.begin(), m_touches.end(), [](const Touch& t) { return !IsOver(t); })) {
            m_ignoredFingers.push_back(finger);
            return true;
        }
        Touch t;
        t.fingerId = finger;
        t.phase = TouchPhase::Began;
        t.position = t.rawPosition = event.position;
        m_touches.push_back(t);
        m_lastChange.push_back(m_now);
        m_changedFingers.push_back(finger);
        if (m_simulateMouse && m_primaryFinger < 0) {
            m_primaryFinger = finger;
            m_mousePosition = event.position;
        }
        return true;
    }

    // A lift or cancel ends the ignoring, so the finger's next down is judged afresh. Its moves
    // are swallowed without a warning.
    if (ignored) {
        if (event.kind != EventKind::TouchMove)
            std::erase(m_ignoredFingers, finger);
        return true;
    }
    if (!touch || IsOver(*touch)) {
        Log::Warning("Input: finger " + std::to_string(finger) + " is not down; event ignored.");
        return true;
    }
    if (changedThisFrame)
        return false; // it began this frame: the change shows next frame

    // Touches lie contiguously in the vector, so the pointer difference is the index of the
    // matching change time.
    size_t index = static_cast<size_t>(touch - m_touches.data());
    touch->deltaTime = static_cast<float>(m_now - m_lastChange[index]);
    m_lastChange[index] = m_now;
    if (event.kind == EventKind::TouchCancel) {
        touch->phase = TouchPhase::Canceled;
    } else {
        // Adds up, as several moves can be applied in one frame: from x 100 to 110 and then 130
        // gives 10 + 20 = 30.
        touch->deltaPosition += event.position - touch->position;
        touch->position = event.position;
        touch->phase = event.kind == EventKind::TouchMove ? TouchPhase::Moved : TouchPhase::Ended;
        if (finger == m_primaryFinger)
            m_mousePosition = event.position;
    }
    // Moves leave no mark, so a move and the lift after it can share a frame. The touch then shows
    // as Ended with the whole distance in its delta.
    if (event.kind != EventKind::TouchMove) {
        m_changedFingers.push_back(finger);
        if (finger == m_primaryFinger) {
            m_primaryFinger = -1;
            m_primaryEndedThisFrame = true;
        }
    }
    return true;
}

} // namespace engine
