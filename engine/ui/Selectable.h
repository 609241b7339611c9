// The base of interactive UI elements (buttons, sliders): an interactable switch (also withheld by
// a canvas group above that is not interactable), the visual state it is in (normal, highlighted
// while the pointer is over it, pressed while the pointer holds it down, disabled) and the colour
// tint that state gives its target graphic, faded over a short time. Main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Graphic;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
    SHELL_OBJECT(Selectable, Behaviour)
public:
    enum class Transition : int { None = 0, ColorTint = 1 };
    enum class SelectionState : int { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Handle<Graphic> targetGraphic; // default: the graphic on the same object
    Color normalColor = ColorBlock().normalColor;
    Color highlightedColor = ColorBlock().highlightedColor;
    Color pressedColor = ColorBlock().pressedColor;
    Color disabledColor = ColorBlock().disabledColor;
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;

    ColorBlock Colors() const;
    void SetColors(const ColorBlock& colors);

    // Interactable here and in every canvas group above.
    bool IsInteractable() const;
    SelectionState CurrentState() const;
    bool IsPointerInside() const { return m_pointerInside; }
    bool IsPointerDown() const { return m_pointerDown; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Follows the state (the interactable switch and canvas groups may change at any time).
    void Update() override;
    unsigned UpdateMask() const override { return NeedsUpdate; }

private:
    void ApplyState(bool instant);

    bool m_pointerInside = false;
    bool m_pointerDown = false;
    SelectionState m_shown = SelectionState::Normal;
};

} // namespace engine
