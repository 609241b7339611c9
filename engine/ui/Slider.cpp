// Slider value, visuals and pointer dragging.
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Maps a value in a range to the anchors of a fill and a handle, and maps pointer positions back
// to a value. Value setters and dragging meet in Set, which clamps, stores, redraws and then
// optionally raises the event. UpdateVisuals derives the anchors from the normalized value, and
// UpdateDrag does the reverse using the grab offset chosen at the press. Changes made through the
// reflected fields clamp and redraw without raising the event.
struct Slider::Reflection {
    static void Describe(TypeBuilder<Slider>& type) {
        // Does not go through Set, which would return early and skip the redraw when only the
        // direction or a rectangle changed and the value stayed the same.
        auto changed = [](Slider& s) {
            float v = s.m_value;
            s.m_value = s.ClampValue(v);
            s.UpdateVisuals();
        };
        type.Field("fillRect", &Slider::m_fillRect, changed);
        type.Field("handleRect", &Slider::m_handleRect, changed);
        type.Field("direction", &Slider::m_direction, changed);
        type.Field("minValue", &Slider::m_minValue, changed);
        type.Field("maxValue", &Slider::m_maxValue, changed);
        type.Field("wholeNumbers", &Slider::m_wholeNumbers, changed);
        type.Field("value", &Slider::m_value, changed);
    }
};

SHELL_DEFINE_TYPE(Slider) {
    Slider::Reflection::Describe(type);
}

void Slider::SetValue(float value) {
    Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::ClampValue(float value) const {
    value = Mathf::Clamp(value, m_minValue, m_maxValue);
    // Halves round away from zero, so 2.5 in a range of 0 to 10 becomes 3.
    return m_wholeNumbers ? std::round(value) : value;
}

void Slider::Set(float value, bool notify) {
    float clamped = ClampValue(value);
    // The clamped value is compared, so setting 12 on a slider already at its maximum of 10 raises
    // nothing.
    if (clamped == m_value)
        return;
    m_value = clamped;
    UpdateVisuals();
    if (notify)
        onValueChanged.Invoke(m_value);
}

float Slider::NormalizedValue() const {
    // An empty range has no meaningful fraction, so it reads as 0.
    if (Mathf::Approximately(m_minValue, m_maxValue))
        return 0.0f;
    return Mathf::InverseLerp(m_minValue, m_maxValue, m_value);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(Mathf::Lerp(m_minValue, m_maxValue, normalized));
}

// Set notifies last: a listener may destroy the slider, so nothing of it is touched afterwards.
void Slider::SetMinValue(float v) {
    m_minValue = v;
    // Needed even if the value stays in range, because Set then returns without redrawing. With
    // value 5 in 0 to 10, raising the minimum to 4 keeps the value but moves the fraction from 1/2
    // to 1/6.
    UpdateVisuals();
    Set(m_value, true);
}

void Slider::SetMaxValue(float v) {
    m_maxValue = v;
    UpdateVisuals();
    Set(m_value, true);
}

void Slider::SetWholeNumbers(bool whole) {
    m_wholeNumbers = whole;
    UpdateVisuals();
    Set(m_value, true);
}

void Slider::SetDirection(Direction direction) {
    m_direction = direction;
    UpdateVisuals();
}

RectTransform* Slider::FillRect() const {
    return m_fillRect.Get();
}

void Slider::SetFillRect(RectTransform* rect) {
    m_fillRect = rect;
    UpdateVisuals();
}

RectTransform* Slider::HandleRect() const {
    return m_handleRect.Get();
}

void Slider::SetHandleRect(RectTransform* rect) {
    m_handleRect = rect;
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Assigned directly rather than through Set, so enabling the slider brings the value into
    // range without notifying listeners.
    m_value = ClampValue(m_value);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float n = NormalizedValue();
    if (RectTransform* fill = m_fillRect.Get()) {
        Vector2 anchorMin = Vector2::Zero(), anchorMax = Vector2::One();
        Image* image = fill->GetComponent<Image>();
        // A filled image shows the fraction itself, so its rectangle keeps spanning the whole
        // parent. Otherwise the anchors do it: at n = 0.25 the fill spans 0 to 0.25 along the
        // axis, or 0.75 to 1 when reversed.
        if (image && image->GetImageType() == ImageType::Filled)
            image->SetFillAmount(n);
        else if (Reversed())
            anchorMin[axis] = 1.0f - n;
        else
            anchorMax[axis] = n;
        fill->SetAnchorMin(anchorMin);
        fill->SetAnchorMax(anchorMax);
    }
    if (RectTransform* handle = m_handleRect.Get()) {
        Vector2 anchorMin = Vector2::Zero(), anchorMax = Vector2::One();
        // Equal anchors along the axis pin the handle to a point, while across it they still span
        // the parent.
        anchorMin[axis] = anchorMax[axis] = Reversed() ? 1.0f - n : n;
        handle->SetAnchorMin(anchorMin);
        handle->SetAnchorMax(anchorMax);
    }
}

bool Slider::MayDrag(const PointerEventData& eventData) const {
    return IsActiveAndEnabled() && IsInteractable() && eventData.button == InputButton::Left;
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (!MayDrag(eventData))
        return;
    m_grabOffset = {};
    Camera* camera = eventData.PressEventCamera();
    RectTransform* handle = m_handleRect.Get();
    Vector2 local;
    // Grabbing the handle only stores the offset from its centre, so the value does not jump on
    // the press. A press elsewhere moves the value to the pointer at once, with a zero offset.
    if (handle && RectTransformUtility::RectangleContainsScreenPoint(*handle, eventData.position, camera) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, eventData.position, camera, local))
        m_grabOffset = local - handle->GetRect().Center();
    else
        UpdateDrag(eventData, camera);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (MayDrag(eventData))
        UpdateDrag(eventData, eventData.PressEventCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void Slider::UpdateDrag(const PointerEventData& eventData, Camera* camera) {
    RectTransform* area = nullptr;
    // The handle's parent is the track, with the fill's parent as fallback. The cast gives null
    // for a parent that is not a rect transform, and the drag is then ignored.
    if (RectTransform* handle = m_handleRect.Get())
        area = dynamic_cast<RectTransform*>(handle->Parent());
    if (!area)
        if (RectTransform* fill = m_fillRect.Get())
            area = dynamic_cast<RectTransform*>(fill->Parent());
    if (!area)
        return;
    const int axis = Axis();
    Rect r = area->GetRect();
    float size = r.Size()[axis];
    Vector2 local;
    if (size <= 0 ||
        !RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position, camera, local))
        return;
    // Moves the origin from the pivot to the rectangle's lower corner. In an area 200 wide with a
    // centred pivot, local x 50 becomes 150; a grab offset of 10 makes that 140, so t is 0.7, or
    // 0.3 after reversal.
    local -= r.Position();
    float t = Mathf::Clamp01((local - m_grabOffset)[axis] / size);
    SetNormalizedValue(Reversed() ? 1.0f - t : t);
}

} // namespace engine
