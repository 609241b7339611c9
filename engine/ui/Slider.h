// A slider: a value between a minimum and a maximum (optionally whole numbers), shown by a fill
// rectangle stretched from one end (or the fill amount of a filled image on it) and a handle placed
// at the value, along one of four directions. Pressing or dragging on it sets the value from the
// pointer's position in the handle's (or else the fill's) parent rectangle; grabbing the handle keeps
// the offset from its centre. Every change of the value raises onValueChanged, except through
// SetValueWithoutNotify. Main thread.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Camera;
class RectTransform;

class Slider final : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    SHELL_OBJECT(Slider, Selectable)
public:
    enum class Direction : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Event<float> onValueChanged;

    float Value() const { return m_value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);
    float MinValue() const { return m_minValue; }
    void SetMinValue(float v);
    float MaxValue() const { return m_maxValue; }
    void SetMaxValue(float v);
    bool WholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool whole);
    Direction GetDirection() const { return m_direction; }
    void SetDirection(Direction direction);
    RectTransform* FillRect() const;
    void SetFillRect(RectTransform* rect);
    RectTransform* HandleRect() const;
    void SetHandleRect(RectTransform* rect);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

    struct Reflection;

protected:
    void OnEnable() override;

private:
    void Set(float value, bool notify);
    float ClampValue(float value) const;
    void UpdateVisuals();
    bool MayDrag(const PointerEventData& eventData) const;
    void UpdateDrag(const PointerEventData& eventData, Camera* camera);
    int Axis() const {
        return m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft ? 0 : 1;
    }
    bool Reversed() const {
        return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom;
    }

    Handle<RectTransform> m_fillRect;
    Handle<RectTransform> m_handleRect;
    Direction m_direction = Direction::LeftToRight;
    float m_minValue = 0.0f;
    float m_maxValue = 1.0f;
    bool m_wholeNumbers = false;
    float m_value = 0.0f;
    Vector2 m_grabOffset;
};

} // namespace engine
