// The per-frame touch rules of the sprite layer input manager.
#include "toolkit/touch/SpriteLayerInputManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "scripting/InputUtil.h"

#include <any>

namespace shell {

using engine::GameObject;
using engine::Vector3;
using TouchEvent = SpriteLayerInputManager::TouchEvent;

SHELL_DEFINE_TYPE_NAMED(TouchEvent, "SpriteLayerInputManager.TouchEvent") {
    type.Field("pressPosition", &TouchEvent::pressPosition).Field("position", &TouchEvent::position);
    type.Field("detal", &TouchEvent::detal).Field("pressObject", &TouchEvent::pressObject);
    type.Field("pointerOnObject", &TouchEvent::pointerOnObject);
}

SHELL_DEFINE_TYPE(SpriteLayerInputManager) {
    using C = SpriteLayerInputManager;
    type.Field("isCheckOnUGUI", &C::isCheckOnUGUI).Field("layerMask", &C::layerMask);
    type.Field("raycastCamera", &C::raycastCamera).Field("messageReceiver", &C::messageReceiver);
    type.Field("clickDelta", &C::clickDelta).Field("clickMoveValid", &C::clickMoveValid);
    type.Field("clickNoneMoveValid", &C::clickNoneMoveValid);
}

// A camera assigned beforehand is kept. If there is no main camera either, PointerWorld returns
// the zero vector.
void SpriteLayerInputManager::Start() {
    if (!raycastCamera)
        raycastCamera = engine::Camera::Main();
}

void SpriteLayerInputManager::OnDestroy() {
    DropEvent();
}

void SpriteLayerInputManager::Update() {
    // While more than one finger is down nothing is raised, and a press already begun keeps its
    // record and its flag.
    if (engine::Input::TouchCount() > 1)
        return;
    engine::Handle<SpriteLayerInputManager> self(this); // handlers may destroy this component
    if (engine::Input::GetMouseButtonDown(0)) {
        // Returning before the flag is set means that, with no earlier press pending, the moves
        // and release of a press begun over UI are ignored as well.
        if (isCheckOnUGUI && InputUtil::CheckMouseOnUI())
            return;
        m_isTouchDown = true;
        TouchDown();
    } else if (m_isTouchDown && engine::Input::GetMouseButtonUp(0)) {
        m_isTouchDown = false;
        TouchUp();
    }
    // self is tested before any member is read, since the handlers above may have destroyed this
    // component. A new press falls through to here, so OnMove can follow OnDown in the same frame.
    if (self && m_isTouchDown && engine::Input::GetMouseButton(0))
        TouchMove();
}

Vector3 SpriteLayerInputManager::PointerWorld() const {
    if (!raycastCamera)
        return {};
    return raycastCamera->ScreenToWorldPoint(engine::Input::MousePosition());
}

// Only colliders in layerMask count. The hit is also kept in m_touchTarget, which becomes null on
// a miss.
GameObject* SpriteLayerInputManager::ObjectAt(Vector3 world) {
    m_touchTarget = engine::Physics2D::OverlapPoint({world.x, world.y}, layerMask);
    return m_touchTarget ? &m_touchTarget->gameObject() : nullptr;
}

void SpriteLayerInputManager::DropEvent() {
    if (m_event)
        engine::World::Current().Destroy(m_event.Get());
    m_event = nullptr;
}

void SpriteLayerInputManager::TouchDown() {
    // Holds the time of the press, not a duration; TouchUp subtracts it from the current time.
    m_touchTimeDelta = float(engine::Time::RealtimeSinceStartup());
    DropEvent();
    m_event = engine::World::Current().Create<TouchEvent>();
    m_event->pressPosition = m_event->position = PointerWorld();
    GameObject* pressed = ObjectAt(m_event->position);
    // A press on nothing raises no OnDown, but its record stays, because TouchMove and OnClickNone
    // still need it.
    if (!pressed)
        return;
    m_event->pressObject = pressed;
    Raise(OnDown, "OnDown");
}

void SpriteLayerInputManager::TouchMove() {
    if (!m_event)
        return;
    Vector3 w = PointerWorld();
    // Must come before position is overwritten: it is the step since the previous event, so moving
    // from x = 1 to 1.5 gives 0.5, and a pointer held still gives zero.
    m_event->detal = w - m_event->position;
    m_event->position = w;
    m_event->pointerOnObject = ObjectAt(w);
    Raise(OnMove, "OnMove");
}

void SpriteLayerInputManager::TouchUp() {
    if (!m_event)
        return;
    m_event->position = PointerWorld();
    GameObject* under = ObjectAt(m_event->position);
    float elapsed = float(engine::Time::RealtimeSinceStartup()) - m_touchTimeDelta;
    // The straight line from press to release in world units; a drag that returns to its start
    // counts as near zero.
    float distance = Vector3::Distance(m_event->pressPosition, m_event->position);
    // Handlers may destroy this component or the record: both are looked up again after each.
    if (under) {
        m_event->pointerOnObject = under;
        // A click needs a short press, released on the object it began on and close to the press
        // point. All limits are strict, so an elapsed time equal to clickDelta is no click. A
        // false Raise means this component is gone, hence the immediate return.
        if (elapsed < clickDelta && m_event->pressObject.Get() == under && distance < clickMoveValid &&
            !Raise(OnClick, "OnClick"))
            return;
    } else {
        // Asks whether the press ever hit an object, not whether that object still exists, so a
        // press whose target has since been destroyed is not taken for one on empty space.
        if (!m_event->pressObject.WasAssigned() && elapsed < clickDelta && distance < clickNoneMoveValid &&
            !Raise(OnClickNone, "OnClickNone"))
            return;
        if (m_event)
            m_event->pointerOnObject = nullptr;
    }
    if (!Raise(OnUp, "OnUp"))
        return;
    // Only after OnUp, whose handlers still receive the record.
    DropEvent();
    m_touchTarget = nullptr;
    m_touchTimeDelta = 0;
}

// The result says whether this component still exists, not whether anything was delivered; a
// missing record therefore gives true. Just one route is used: listeners on the event if there are
// any, else messageReceiver, else the objects concerned.
bool SpriteLayerInputManager::Raise(engine::Event<TouchEvent*>& event, const char* message) {
    TouchEvent* e = m_event.Get();
    if (!e)
        return true;
    engine::Handle<SpriteLayerInputManager> self(this);
    if (!event.Empty()) {
        event.Invoke(e);
        return bool(self);
    }
    // Messages carry the record as an engine object, the form script components receive.
    std::any payload(static_cast<engine::Object*>(e));
    if (GameObject* receiver = messageReceiver.Get()) {
        engine::SendMessage(receiver, message, payload);
        return bool(self);
    }
    // Handlers may destroy objects: both receivers are taken before the first message.
    engine::Handle<GameObject> on = e->pointerOnObject, pressed = e->pressObject;
    if (on)
        engine::SendMessage(on.Get(), message, payload);
    // An object both pressed and under the pointer gets the message once. When a drag from A is
    // over B, B is told first, then A, unless B's handler destroyed this component or A.
    if (self && pressed && pressed.Get() != on.Get())
        engine::SendMessage(pressed.Get(), message, payload);
    return bool(self);
}

} // namespace shell
