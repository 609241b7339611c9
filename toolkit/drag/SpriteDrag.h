// Drag and drop of a 2D sprite object with one finger: picks the object with a 2D point test, makes
// it follow the finger with a short ease-in while lifted (scale, tilt, depth, sorting), reports the
// colliders under a trigger point while dragging and at release (by events, or by-name messages
// when an event has no subscriber), and can send the object back with one of eight effects. Polls
// the first touch (as the primary mouse button) every frame. Depends on the engine's input, physics,
// render and tween modules and on InputUtil. Main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Ease.h"

#include <string>
#include <vector>

namespace engine {
class Camera;
class Collider2D;
class Transform;
} // namespace engine

namespace shell {

class SpriteDrag final : public engine::Behaviour {
    SHELL_OBJECT(SpriteDrag, engine::Behaviour)
public:
    enum DragBackEffect : int32_t {
        None = 0,
        Immediately = 1,
        TweenPosition = 2,
        TweenScale = 3,
        ScaleDestroy = 4,
        FadeOutDestroy = 5,
        Destroy = 6,
        Keep = 7,
    };
    enum TriggerType : int32_t { Point = 0, Circle = 1, Range = 2 };
    using Colliders = std::vector<engine::Collider2D*>;

    engine::Handle<engine::Transform> dragTarget;
    engine::Handle<engine::Camera> rayCastCamera;
    int dragRayCastMask = -1;
    int dropRayCastMask = -1;
    float raycastDepth = 100;
    bool dragCheckUGUI = true;
    bool dragIgnoreTop = true;
    bool dropIgnoreBottom = true;
    bool isDragOriginPoint = false;
    engine::Vector2 dragOffset;
    float dragOffsetZ = 0;
    float dragChangeScale = 1;
    float dragChangeRotate = 0;
    std::string dragSortLayerName;
    int dragChangeOrder = 0;
    engine::Handle<engine::Transform> triggerPos;
    int32_t triggerType = Point;
    float triggerRadius = 0.5f;
    engine::Vector2 triggerRange{0.5f, 0.5f};
    bool sendHoverEvent = false;
    std::string onHoverMethodName = "OnHover";
    std::string onHoverOutMethodName = "OnHoverOut";
    std::string onDropMethodName = "OnDrop";
    bool releaseAutoBack = false;
    int32_t backEffect = None;
    float backDuring = 0.5f;
    engine::Ease tweenEase = engine::Ease::Linear;

    // Before a drag begins; a listener returning false vetoes it (the last listener's answer counts).
    engine::Event<bool()> DragValidCheckEvent;
    engine::Event<SpriteDrag*> OnPrevBeginDragAction, OnBeginDragAction, OnDragAction;
    engine::Event<SpriteDrag*, Colliders> OnHoverColliderAction;
    engine::Event<SpriteDrag*> OnHoverColliderOutAction, OnPrevEndDragAction, OnTweenStartAction;
    engine::Event<SpriteDrag*, Colliders> OnDropColliderAction;
    engine::Event<SpriteDrag*> OnEndDragAction, OnTweenBackAction;

    float mouseDownTime() const { return m_downTime; }
    engine::Vector3 mousePressPosition() const { return m_mousePressPosition; }
    bool isDragging() const { return m_isDragging && m_isDown; }
    bool canDrag() const { return m_canDrag; }
    void SetCanDrag(bool value);
    engine::Vector3 orginToTriggerOffset() const;

    void SetDefaultPosition();
    void SetDefaultRotation();
    void SetDefaultScale();
    void BackPosition();
    void BackPosition(int32_t effect);

    unsigned UpdateMask() const override { return NeedsUpdate; }

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool focused) override;

private:
    void Press();
    void DragStep();
    void BeginDrag();
    void Release();
    Colliders TriggerColliders() const;
    // Sends `method` with the dragged object to the colliders (not this object's; only the first
    // with dropIgnoreBottom), then with the array to this object.
    void SendToColliders(const std::string& method, const Colliders& colliders);
    void ReportHover();
    void ReportDrop();
    engine::Vector3 PointerWorld(float screenDepth) const;
    void ApplyDragSorting();
    void RestoreSorting();
    void BackTween(int32_t effect, engine::Transform& target);

    float m_dragMoveDamp = 0.3f;
    engine::Vector3 m_cachePosition, m_cacheScale, m_cacheRotation;
    engine::Vector3 m_defaultPosition, m_defaultScale, m_defaultRotation;
    engine::Vector3 m_dragOffset, m_screenPosition, m_currentPosition, m_mousePressPosition;
    float m_downTime = 0;
    bool m_isDown = false, m_isDragging = false, m_canDrag = true;
    std::string m_sortLayerName = "Default";
};

} // namespace shell
