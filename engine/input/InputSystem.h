// The pointer and touch state of one world: raw events injected by tests, the touch-script player
// or a window, turned into each frame's buttons, pointer and touches in the Input phase. A world
// service; main thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/input/Touch.h"

#include <functional>
#include <vector>

namespace engine {

inline constexpr int kMouseButtonCount = 3; // 0 left, 1 right, 2 middle

// Events are queued as they are injected and applied in order in the Input phase. A change never
// shows and undoes itself within one frame: an event that would undo a change already made this frame
// (a release after a press, a finger's move after its touch began) waits, with everything queued
// after it, for the next frame. With mouse simulation on, the first finger down acts as the primary
// (left) mouse button and moves the pointer; with multi-touch off, fingers that go down while another
// is down are ignored until they lift.
class InputSystem : public WorldService {
public:
    explicit InputSystem(World& world);
    ~InputSystem() override;

    // The current world's input (created on first use).
    static InputSystem& Current();

    // ---- injection: applied at the next Input phase, in order ---------------------------------
    void InjectMouseMove(Vector2 position);
    void InjectMouseButton(int button, bool down);
    void InjectTouchDown(int fingerId, Vector2 position);
    void InjectTouchMove(int fingerId, Vector2 position);
    void InjectTouchUp(int fingerId, Vector2 position);
    void InjectTouchCancel(int fingerId);
    // Events not yet applied.
    size_t PendingEventCount() const { return m_queue.size(); }

    // Sources polled at the start of every Input phase, before the queue is applied (the touch-script
    // player, a window's event pump). The callback receives the unscaled time of the frame.
    int AddFeeder(std::function<void(double unscaledTime)> feeder);
    void RemoveFeeder(int id);

    // ---- the frame's state ----------------------------------------------------------------------
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vector2 MousePosition() const { return m_mousePosition; }
    // The pointer moved since the previous frame (pixels).
    Vector2 MouseDelta() const { return m_mouseDelta; }
    // True once a real mouse event arrived (simulated mouse input from touches does not count).
    bool MousePresent() const { return m_mousePresent; }

    int TouchCount() const { return static_cast<int>(m_touches.size()); }
    // Touches in the order their fingers went down; out of range gives a default touch (logged).
    Touch GetTouch(int index) const;
    const std::vector<Touch>& Touches() const { return m_touches; }

    bool MultiTouchEnabled() const { return m_multiTouch; }
    void SetMultiTouchEnabled(bool enabled) { m_multiTouch = enabled; }
    bool SimulateMouseWithTouches() const { return m_simulateMouse; }
    void SetSimulateMouseWithTouches(bool enabled) { m_simulateMouse = enabled; }

    // Forgets every touch, button and queued event.
    void Reset();
    // The Input phase (public for tools that drive a world by hand).
    void Sample();

private:
    enum class EventKind { MouseMove, MouseButton, TouchDown, TouchMove, TouchUp, TouchCancel };
    struct RawEvent {
        EventKind kind;
        int id; // button or finger
        bool down;
        Vector2 position;
    };
    // Applies one event; false when it must wait for the next frame.
    bool Apply(const RawEvent& event);
    bool ApplyTouch(const RawEvent& event);
    Touch* FindTouch(int fingerId);
    void BeginFrame();
    void EndFrame();

    World& m_world;
    int m_phaseHandler = -1;
    std::vector<RawEvent> m_queue;
    struct Feeder {
        int id;
        std::function<void(double)> fn;
    };
    std::vector<Feeder> m_feeders;
    int m_nextFeederId = 0;

    bool m_realButtons[kMouseButtonCount] = {};
    bool m_realChanged[kMouseButtonCount] = {};
    bool m_held[kMouseButtonCount] = {};
    bool m_heldBefore[kMouseButtonCount] = {};
    Vector2 m_mousePosition, m_mousePositionBefore, m_mouseDelta;
    bool m_mousePresent = false;

    std::vector<Touch> m_touches;
    std::vector<int> m_changedFingers; // fingers whose touch began or ended this frame
    std::vector<int> m_ignoredFingers; // down while multi-touch was off and another finger was down
    std::vector<double> m_lastChange;  // per touch, parallel to m_touches
    int m_primaryFinger = -1;          // the finger acting as the left mouse button, or -1
    bool m_primaryEndedThisFrame = false;
    double m_now = 0;

    bool m_multiTouch = true;
    bool m_simulateMouse = true;
};

} // namespace engine
