// What the event system tells handlers about a pointer (the mouse buttons, or one finger): where it
// is and was pressed, how far it moved this frame, what it is over, pressing and dragging, and the
// raycast hits at the current and the press position. One record lives per pointer while it is in
// use. Plain data; main thread.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {

class BaseRaycaster;
class Camera;

// Pointer ids of the mouse buttons; touches use their finger ids.
inline constexpr int kMouseLeftId = -1;
inline constexpr int kMouseRightId = -2;
inline constexpr int kMouseMiddleId = -3;

enum class InputButton : int { Left = 0, Right = 1, Middle = 2 };

struct RaycastResult {
    Handle<GameObject> gameObject;
    Handle<BaseRaycaster> module;
    float distance = 0; // from the event camera (0 for overlays)
    float index = 0;    // position in its raycaster's results
    int depth = 0;      // drawing position in its canvas (higher is on top)
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;

    bool IsValid() const;
};

class PointerEventData {
public:
    int pointerId = kMouseLeftId;
    InputButton button = InputButton::Left;
    Vector2 position; // pixels from the bottom-left
    Vector2 delta;    // since the last frame
    Vector2 pressPosition;
    float clickTime = 0; // unscaled time of the last press
    int clickCount = 0;  // presses in quick succession on the same object
    Vector2 scrollDelta;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool used = false;

    Handle<GameObject> pointerEnter;    // the object under the pointer
    Handle<GameObject> pointerPress;    // the object that took the press
    Handle<GameObject> lastPress;       // the previous pointerPress
    Handle<GameObject> rawPointerPress; // the object hit at the press, handler or not
    Handle<GameObject> pointerDrag;     // the object receiving drag events
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Handle<GameObject>> hovered; // objects the pointer entered and has not left

    void Use() { used = true; }
    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0.0f; }
    // The cameras of the raycasters behind the current and the press hit (null for overlays).
    Camera* EnterEventCamera() const;
    Camera* PressEventCamera() const;
};

} // namespace engine
