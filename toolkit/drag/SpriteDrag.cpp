// The drag-and-drop steps of a sprite: press, begin, follow, hover, release, drop and send-back.
#include "toolkit/drag/SpriteDrag.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteRendererTweens.h"
#include "engine/tween/TransformTweens.h"
#include "scripting/InputUtil.h"

#include <algorithm>

namespace shell {

using engine::Transform;
using engine::Vector3;

// Lets a sprite be picked up, dragged and dropped with the primary pointer. Update drives a small
// state machine: Press sets m_isDown, the next held frame turns that into a drag through
// BeginDrag, DragStep moves the target, and Release ends it, optionally handing over to
// BackPosition. BeginDrag caches the pose that Release and the send-back effects restore, so those
// values belong to the latest drag, while the default pose is taken once in Start. Listeners run
// between the steps and may destroy the component, which is why handles are tested after each of
// them.
SHELL_DEFINE_TYPE(SpriteDrag) {
    using C = SpriteDrag;
    // Only settings are reflected. Press and drag flags, cached poses and events are left out
    // because they describe a running drag, not its configuration.
    type.Field("dragTarget", &C::dragTarget).Field("rayCastCamera", &C::rayCastCamera);
    type.Field("dragRayCastMask", &C::dragRayCastMask).Field("dropRayCastMask", &C::dropRayCastMask);
    type.Field("raycastDepth", &C::raycastDepth).Field("dragCheckUGUI", &C::dragCheckUGUI);
    type.Field("dragIgnoreTop", &C::dragIgnoreTop).Field("dropIgnoreBottom", &C::dropIgnoreBottom);
    type.Field("isDragOriginPoint", &C::isDragOriginPoint).Field("dragOffset", &C::dragOffset);
    type.Field("dragOffsetZ", &C::dragOffsetZ).Field("dragChangeScale", &C::dragChangeScale);
    type.Field("dragChangeRotate", &C::dragChangeRotate).Field("dragSortLayerName", &C::dragSortLayerName);
    type.Field("dragChangeOrder", &C::dragChangeOrder).Field("triggerPos", &C::triggerPos);
    type.Field("triggerType", &C::triggerType).Field("triggerRadius", &C::triggerRadius);
    type.Field("triggerRange", &C::triggerRange).Field("sendHoverEvent", &C::sendHoverEvent);
    type.Field("onHoverMethodName", &C::onHoverMethodName)
        .Field("onHoverOutMethodName", &C::onHoverOutMethodName);
    type.Field("onDropMethodName", &C::onDropMethodName).Field("releaseAutoBack", &C::releaseAutoBack);
    type.Field("backEffect", &C::backEffect)
        .Field("backDuring", &C::backDuring)
        .Field("tweenEase", &C::tweenEase);
}

namespace {

// Collects the renderers for both changing and restoring the sorting, so the two work from the
// same search.
std::vector<engine::SpriteRenderer*> SpritesOf(Transform& target) {
    return target.gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true);
}

} // namespace

// ---- properties and defaults -----------------------------------------------------------------

void SpriteDrag::SetCanDrag(bool value) {
    // Turning dragging off drops a press or drag in progress by clearing the flags. It does not
    // pass through Release, so no end event, drop report or restoring tween follows.
    m_canDrag = value;
    if (!value)
        m_isDown = m_isDragging = false;
}

// Vector from the trigger point to the target, zero if either is missing. A target at (3, 2, 0)
// with its trigger at (3, 1, 0) gives (0, 1, 0).
Vector3 SpriteDrag::orginToTriggerOffset() const {
    if (!dragTarget || !triggerPos)
        return {};
    return dragTarget->Position() - triggerPos->Position();
}

// Uses the pose recorded in Start, not the one cached at the beginning of the latest drag; the
// rotation and scale versions do the same.
void SpriteDrag::SetDefaultPosition() {
    if (dragTarget)
        dragTarget->SetPosition(m_defaultPosition);
}

void SpriteDrag::SetDefaultRotation() {
    if (dragTarget)
        dragTarget->SetLocalEulerAngles(m_defaultRotation);
}

void SpriteDrag::SetDefaultScale() {
    if (dragTarget)
        dragTarget->SetLocalScale(m_defaultScale);
}

void SpriteDrag::Start() {
    // The order matters: triggerPos falls back to dragTarget, so dragTarget must be filled first.
    if (!dragTarget)
        dragTarget = &transform();
    if (!triggerPos)
        triggerPos = dragTarget;
    if (!rayCastCamera)
        rayCastCamera = engine::Camera::Main();
    m_defaultScale = dragTarget->LocalScale();
    m_defaultRotation = dragTarget->LocalEulerAngles();
    m_defaultPosition = dragTarget->Position();
    std::vector<engine::SpriteRenderer*> sprites = SpritesOf(*dragTarget);
    // The first sprite's layer stands for the whole target: RestoreSorting later gives it to every
    // sprite. Without sprites the member keeps "Default".
    if (!sprites.empty())
        m_sortLayerName = sprites.front()->sortingLayerName;
    // An empty setting means that dragging keeps the sprites on that layer.
    if (dragSortLayerName.empty())
        dragSortLayerName = m_sortLayerName;
}

// A press from before the component was enabled must not continue as a drag, so a new button-down
// is needed.
void SpriteDrag::OnEnable() {
    m_isDown = m_isDragging = false;
}

void SpriteDrag::OnDisable() {
    m_isDown = m_isDragging = false;
}

// The button-up may never arrive once focus is lost, so the drag is finished here through the
// normal release path, with its events and restoring steps.
void SpriteDrag::OnApplicationFocus(bool focused) {
    if (!focused && m_isDragging && m_canDrag)
        Release();
}

// ---- each frame ------------------------------------------------------------------------------

void SpriteDrag::Update() {
    if (engine::Input::TouchCount() > 1)
        return;
    // The press frame only records the press. Dragging can begin on the next frame that still
    // holds the button, so a quick click ends in Release without any drag events.
    if (engine::Input::GetMouseButtonDown(0)) {
        Press();
        return;
    }
    if (!m_isDown)
        return;
    if (engine::Input::GetMouseButton(0))
        DragStep();
    else if (engine::Input::GetMouseButtonUp(0))
        Release();
}

// Converts the pointer to world space at the given distance from the camera. Callers must make
// sure that rayCastCamera is set, as Press and BeginDrag do.
Vector3 SpriteDrag::PointerWorld(float screenDepth) const {
    Vector3 pointer = engine::Input::MousePosition();
    pointer.z = screenDepth;
    return rayCastCamera->ScreenToWorldPoint(pointer);
}

void SpriteDrag::Press() {
    if (m_isDown || InputUtil::isOnUI || (dragCheckUGUI && InputUtil::CheckMouseOnUI()))
        return;
    if (!rayCastCamera)
        rayCastCamera = engine::Camera::Main();
    if (!rayCastCamera)
        return;
    Vector3 point = PointerWorld(0);
    // A zero direction turns the raycast into a point test under the pointer.
    auto hits =
        engine::Physics2D::RaycastAll({point.x, point.y}, {0, 0}, engine::Mathf::Infinity, dragRayCastMask);
    for (const engine::RaycastHit2D& hit : hits) {
        if (!hit)
            continue;
        // Only a collider on this very object counts, not one on a child or on a separate
        // dragTarget.
        if (&hit.collider->gameObject() == &gameObject()) {
            m_isDown = true;
            m_downTime = float(engine::Time::RealtimeSinceStartup());
            m_mousePressPosition = engine::Input::MousePosition();
            return;
        }
        // With dragIgnoreTop, another object ahead of this one in the hits blocks the press. For
        // hits A then this object, true gives up at A, while false goes on and picks this object.
        if (dragIgnoreTop)
            return;
    }
}

// Listeners and message receivers may destroy this component at once: after each, the steps
// below look it up again through a handle and stop when it is gone.
void SpriteDrag::DragStep() {
    engine::Handle<SpriteDrag> self(this);
    if (Enabled() && !m_isDragging)
        BeginDrag();
    // BeginDrag may have been vetoed, or its listeners may have destroyed or disabled something,
    // so everything is tested again before the move.
    if (!self || !Enabled() || !m_isDragging || !dragTarget)
        return;
    // The follow factor grows by 0.01 per step from 0.3, so the first step uses 0.31 and the
    // target catches up fully after about 70 steps. With the target at x 0 and the pointer goal at
    // x 10, that first step moves it to 3.1.
    if (m_dragMoveDamp < 1)
        m_dragMoveDamp += 0.01f;
    Transform& target = *dragTarget;
    // The target's own screen depth is used, so the pointer is projected onto the plane where the
    // target currently lies.
    m_screenPosition = rayCastCamera->WorldToScreenPoint(target.Position());
    Vector3 follow = PointerWorld(m_screenPosition.z);
    // Either the fixed dragOffset from the pointer, or the grab offset measured in BeginDrag,
    // which keeps the grabbed spot under the finger.
    follow += isDragOriginPoint ? Vector3(dragOffset.x, dragOffset.y, 0) : m_dragOffset;
    m_currentPosition = follow;
    Vector3 position = target.Position();
    target.SetPosition(position + (follow - position) * engine::Mathf::Clamp01(m_dragMoveDamp));
    if (sendHoverEvent)
        ReportHover();
    if (self)
        OnDragAction.Invoke(this);
}

void SpriteDrag::BeginDrag() {
    if (!Enabled() || !m_isDown || !dragTarget || !rayCastCamera)
        return;
    engine::Handle<SpriteDrag> self(this);
    // With no listener, or no answer, the drag is allowed. A veto leaves m_isDown set, so the
    // check is asked again on each later step while the button stays held.
    if (!DragValidCheckEvent.Empty() && !DragValidCheckEvent.Invoke().value_or(true)) {
        if (self)
            m_canDrag = false;
        return;
    }
    if (!self)
        return;
    OnPrevBeginDragAction.Invoke(this);
    if (!self || !dragTarget)
        return;
    m_dragMoveDamp = 0.3f;
    m_isDragging = m_canDrag = true;
    Transform& target = *dragTarget;
    // Running tweens are stopped before the pose is cached; otherwise they would go on moving the
    // target against the drag.
    engine::DOKill(target);
    m_cachePosition = target.Position();
    m_cacheScale = target.LocalScale();
    m_cacheRotation = target.LocalEulerAngles();
    // The factor is relative to the cached scale: a scale of 2 with dragChangeScale 1.2 grows to
    // 2.4. A factor of 1 needs no tween.
    if (dragChangeScale != 1)
        engine::DOScale(target, m_cacheScale * dragChangeScale, 0.25f);
    if (dragChangeRotate != 0)
        engine::DOLocalRotate(target, m_cacheRotation + Vector3(0, 0, dragChangeRotate), 0.4f);
    target.SetPosition(target.Position() + Vector3(0, 0, dragOffsetZ));
    m_currentPosition = m_cachePosition;
    m_dragOffset = Vector3();
    ApplyDragSorting();
    m_screenPosition = rayCastCamera->WorldToScreenPoint(target.Position());
    // Measured after the depth shift, so it matches the plane that DragStep projects onto. A
    // target at x 5 grabbed at x 4 gives an offset of 1, and a pointer at x 6 then aims at x 7.
    if (!isDragOriginPoint)
        m_dragOffset = target.Position() - PointerWorld(m_screenPosition.z);
    OnBeginDragAction.Invoke(this);
}

void SpriteDrag::Release() {
    engine::Handle<SpriteDrag> self(this);
    m_isDown = false;
    if (!Enabled() || !m_isDragging)
        return;
    // Cleared before the listeners run, so isDragging() already answers false in the end events.
    m_isDragging = false;
    OnPrevEndDragAction.Invoke(this);
    if (!self)
        return;
    if (dragTarget) {
        Transform& target = *dragTarget;
        engine::DOKill(target);
        if (dragChangeScale != 0)
            engine::DOScale(target, m_cacheScale, 0.25f);
        if (dragChangeRotate != 0)
            engine::DOLocalRotate(target, m_cacheRotation, 0.25f);
        if (releaseAutoBack) {
            BackPosition();
        } else {
            // Without a send-back the target stays where it was dropped, and only the lift is
            // undone: with dragOffsetZ -2, a target lifted from z 0 to -2 returns to 0.
            target.SetPosition(target.Position() - Vector3(0, 0, dragOffsetZ));
            RestoreSorting();
        }
    }
    // The sendHoverEvent setting also switches the drop report.
    if (self && sendHoverEvent)
        ReportDrop();
    if (self)
        OnEndDragAction.Invoke(this);
}

// ---- hover and drop --------------------------------------------------------------------------

SpriteDrag::Colliders SpriteDrag::TriggerColliders() const {
    if (!triggerPos)
        return {};
    Vector3 p = triggerPos->Position();
    engine::Vector2 at{p.x, p.y};
    switch (triggerType) {
    case Circle:
        return engine::Physics2D::OverlapCircleAll(at, triggerRadius, dropRayCastMask, -raycastDepth,
                                                   raycastDepth);
    case Range:
        // The range is doubled, so the default 0.5 by 0.5 is passed as 1 by 1, turned by the
        // trigger's z angle.
        return engine::Physics2D::OverlapBoxAll(at, triggerRange * 2.0f, triggerPos->EulerAngles().z,
                                                dropRayCastMask, -raycastDepth, raycastDepth);
    default:
        return engine::Physics2D::OverlapPointAll(at, dropRayCastMask, -raycastDepth, raycastDepth);
    }
}

void SpriteDrag::SendToColliders(const std::string& method, const Colliders& colliders) {
    engine::GameObject* dragged = dragTarget ? &dragTarget->gameObject() : nullptr;
    std::vector<engine::HandleBase> receivers;
    // For colliders on this object, A and B, dropIgnoreBottom picks A alone; without it both A and
    // B receive the message.
    for (engine::Collider2D* c : colliders) {
        if (&c->gameObject() == &gameObject())
            continue;
        receivers.emplace_back(&c->gameObject());
        if (dropIgnoreBottom)
            break;
    }
    // Receivers may destroy objects, this one too; each is looked up again before its message.
    engine::Handle<SpriteDrag> self(this);
    for (const engine::HandleBase& receiver : receivers)
        if (auto* go = static_cast<engine::GameObject*>(receiver.GetObject()))
            engine::SendMessage(go, method, dragged);
    if (self)
        engine::SendMessage(&gameObject(), method, colliders);
}

// Runs on every drag step, so the hover-out report repeats while nothing lies under the trigger,
// not just on leaving a collider. A subscribed event replaces the by-name message.
void SpriteDrag::ReportHover() {
    Colliders colliders = TriggerColliders();
    if (!colliders.empty()) {
        if (!OnHoverColliderAction.Empty())
            OnHoverColliderAction.Invoke(this, colliders);
        else
            SendToColliders(onHoverMethodName, colliders);
    } else if (!OnHoverColliderOutAction.Empty()) {
        OnHoverColliderOutAction.Invoke(this);
    } else {
        engine::SendMessage(&gameObject(), onHoverOutMethodName);
    }
}

void SpriteDrag::ReportDrop() {
    Colliders colliders = TriggerColliders();
    if (colliders.empty())
        return;
    if (!OnDropColliderAction.Empty())
        OnDropColliderAction.Invoke(this, colliders);
    else
        SendToColliders(onDropMethodName, colliders);
}

// ---- sorting and send-back -------------------------------------------------------------------

void SpriteDrag::ApplyDragSorting() {
    for (engine::SpriteRenderer* r : SpritesOf(*dragTarget)) {
        r->sortingLayerName = dragSortLayerName;
        // Added to each sprite's own order, so their order among themselves is kept: 1 and 3 with
        // a change of 10 become 11 and 13.
        r->sortingOrder += dragChangeOrder;
    }
}

// Subtracts what ApplyDragSorting added, so it must run once per drag; a second call would lower
// the orders again.
void SpriteDrag::RestoreSorting() {
    if (!dragTarget)
        return;
    for (engine::SpriteRenderer* r : SpritesOf(*dragTarget)) {
        r->sortingLayerName = m_sortLayerName;
        r->sortingOrder -= dragChangeOrder;
    }
}

void SpriteDrag::BackPosition(int32_t effect) {
    engine::Handle<SpriteDrag> self(this);
    int32_t saved = backEffect;
    // The setting is swapped only for the duration of the call. Tweens that outlast it are
    // unaffected, because BackTween receives the effect as an argument.
    backEffect = effect;
    BackPosition();
    if (self)
        backEffect = saved;
}

void SpriteDrag::BackPosition() {
    // Keep returns before the start event, so listeners hear nothing and the target stays as it
    // was dropped.
    if (backEffect == Keep || !dragTarget)
        return;
    engine::Handle<SpriteDrag> self(this);
    OnTweenStartAction.Invoke(this);
    if (!self || !dragTarget) // a listener may have destroyed either
        return;
    Transform& target = *dragTarget;
    switch (backEffect) {
    case Destroy:
        engine::Destroy(&target.gameObject());
        return;
    case TweenPosition:
    case TweenScale:
    case ScaleDestroy:
    case FadeOutDestroy:
        // Disabled while the tween runs, so the object cannot be grabbed on its way back.
        SetEnabled(false);
        m_canDrag = false;
        BackTween(backEffect, target);
        return;
    default: // None, Immediately
        RestoreSorting();
        target.SetPosition(m_cachePosition);
        target.SetLocalEulerAngles(m_cacheRotation);
        target.SetLocalScale(m_cacheScale);
        return;
    }
}

void SpriteDrag::BackTween(int32_t effect, Transform& target) {
    engine::Handle<SpriteDrag> self(this);
    // Completion of the tweened effects: enable again (unless destroyed) and report.
    auto back = [self](bool reenable, bool restore) {
        SpriteDrag* drag = self.Get();
        if (!drag)
            return;
        if (reenable) {
            drag->SetEnabled(true);
            drag->m_canDrag = true;
        }
        if (restore && drag->dragTarget) {
            drag->dragTarget->SetPosition(drag->m_cachePosition);
            drag->RestoreSorting();
        }
        drag->OnTweenBackAction.Invoke(drag);
    };
    if (effect == TweenPosition) {
        engine::DOLocalRotate(target, m_cacheRotation, backDuring).SetEase(tweenEase);
        engine::DOScale(target, m_cacheScale, backDuring).SetEase(tweenEase);
        // The target travels home at its lifted depth and with its drag sorting. The completion
        // callback then sets the cached position, including z, and restores the sorting.
        Vector3 to{m_cachePosition.x, m_cachePosition.y, target.Position().z};
        engine::DOMove(target, to, backDuring).SetEase(tweenEase).OnComplete([back] { back(true, true); });
    } else if (effect == TweenScale) {
        // Position and sorting are restored at once and the target grows from zero in place, so
        // the completion has only to enable and report.
        RestoreSorting();
        target.SetPosition(m_cachePosition);
        target.SetLocalScale(Vector3());
        target.SetLocalEulerAngles(m_cacheRotation);
        engine::DOScale(target, m_cacheScale, backDuring).SetEase(tweenEase).OnComplete([back] {
            back(true, false);
        });
    } else if (effect == ScaleDestroy) {
        // The tween finishes later, when the object may be gone, so it is held by a handle and not
        // by reference.
        engine::HandleBase object(&target.gameObject());
        engine::DOScale(target, Vector3(), backDuring).SetEase(tweenEase).OnComplete([back, object] {
            if (engine::Object* go = object.GetObject())
                engine::Destroy(go);
            back(false, false);
        });
    } else {
        for (engine::SpriteRenderer* r : SpritesOf(target))
            engine::DOFade(*r, 0, backDuring).SetEase(tweenEase);
        // Destroyed shortly after the fade has ended: the default 0.5 seconds gives 0.6. This
        // branch does not raise OnTweenBackAction.
        engine::Destroy(&target.gameObject(), backDuring + 0.1f);
    }
}

} // namespace shell
