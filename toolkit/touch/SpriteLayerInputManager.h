// Touch dispatch over the 2D colliders of a scene: turns the single-finger pointer into down, move,
// up, click and click-on-nothing events (or by-name messages to the touched objects, or to one
// receiver, when an event has no subscriber). Polls the first touch (as the primary mouse button)
// every frame; one TouchEvent record lives for one touch. Depends on the engine's input, physics
// and render modules and on InputUtil. Main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Camera;
class Collider2D;
class GameObject;
} // namespace engine

namespace shell {

class SpriteLayerInputManager final : public engine::Behaviour {
    SHELL_OBJECT(SpriteLayerInputManager, engine::Behaviour)
public:
    // One touch, shared by all its events.
    class TouchEvent final : public engine::Object {
        SHELL_OBJECT(TouchEvent, engine::Object)
    public:
        engine::Vector3 pressPosition;
        engine::Vector3 position;
        engine::Vector3 detal;
        engine::Handle<engine::GameObject> pressObject;
        engine::Handle<engine::GameObject> pointerOnObject;
    };

    engine::Handle<TouchEvent> m_event;
    bool m_isTouchDown = false;
    float m_touchTimeDelta = 0;
    engine::Handle<engine::Collider2D> m_touchTarget;
    bool isCheckOnUGUI = true;
    int layerMask = -1;
    engine::Handle<engine::Camera> raycastCamera;
    engine::Handle<engine::GameObject> messageReceiver;
    float clickDelta = 0.5f;
    float clickMoveValid = 10000;
    float clickNoneMoveValid = 10000;

    engine::Event<TouchEvent*> OnClick, OnUp, OnDown, OnClickNone, OnMove;

    unsigned UpdateMask() const override { return NeedsUpdate; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void TouchDown();
    void TouchMove();
    void TouchUp();
    engine::Vector3 PointerWorld() const;
    engine::GameObject* ObjectAt(engine::Vector3 world);
    // Raises the event, or sends the message of that name when it has no subscriber. False when a
    // handler destroyed this component (the caller must then stop at once).
    bool Raise(engine::Event<TouchEvent*>& event, const char* message);
    void DropEvent();
};

} // namespace shell
