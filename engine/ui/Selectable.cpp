// Selectable state and colour tints.
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

// Derives a visual state for an interactive element and fades its target graphic to the matching
// tint. Pointer events set two flags, CurrentState combines them with the interactable check, and
// ApplyState records the result in m_shown and starts the fade. Update compares the derived state
// with m_shown, so changes that raise no pointer event are picked up as well.
SHELL_DEFINE_TYPE(Selectable) {
    type.Field("interactable", &Selectable::interactable);
    type.Field("transition", &Selectable::transition);
    type.Field("targetGraphic", &Selectable::targetGraphic);
    type.Field("normalColor", &Selectable::normalColor);
    type.Field("highlightedColor", &Selectable::highlightedColor);
    type.Field("pressedColor", &Selectable::pressedColor);
    type.Field("disabledColor", &Selectable::disabledColor);
    type.Field("colorMultiplier", &Selectable::colorMultiplier);
    type.Field("fadeDuration", &Selectable::fadeDuration);
}

ColorBlock Selectable::Colors() const {
    return {normalColor, highlightedColor, pressedColor, disabledColor, colorMultiplier, fadeDuration};
}

void Selectable::SetColors(const ColorBlock& c) {
    normalColor = c.normalColor;
    highlightedColor = c.highlightedColor;
    pressedColor = c.pressedColor;
    disabledColor = c.disabledColor;
    colorMultiplier = c.colorMultiplier;
    fadeDuration = c.fadeDuration;
    // Applied here because the state itself has not changed, so Update would see no reason to show
    // the new colours.
    ApplyState(true);
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::InteractableAt(gameObject());
}

Selectable::SelectionState Selectable::CurrentState() const {
    // The order of the tests is the priority: disabled beats pressed, and pressed beats
    // highlighted. An element held down stays pressed when the pointer leaves it, since only
    // m_pointerInside is cleared then.
    if (!IsInteractable())
        return SelectionState::Disabled;
    if (m_pointerDown)
        return SelectionState::Pressed;
    if (m_pointerInside)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Awake() {
    if (!targetGraphic.Get())
        targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    ApplyState(true);
}

void Selectable::OnDisable() {
    // Clearing both flags first keeps a press or hover from surviving into the next enable.
    m_pointerInside = m_pointerDown = false;
    ApplyState(true);
}

void Selectable::Update() {
    if (CurrentState() != m_shown)
        ApplyState(false);
}

void Selectable::ApplyState(bool instant) {
    // Recorded before the early return below; otherwise an element without a tint or graphic would
    // call ApplyState from Update every frame after a state change.
    m_shown = CurrentState();
    Graphic* graphic = targetGraphic.Get();
    if (transition != Transition::ColorTint || !graphic)
        return;
    Color c;
    switch (m_shown) {
    case SelectionState::Normal:
        c = normalColor;
        break;
    case SelectionState::Highlighted:
        c = highlightedColor;
        break;
    case SelectionState::Pressed:
        c = pressedColor;
        break;
    case SelectionState::Disabled:
        c = disabledColor;
        break;
    }
    graphic->CrossFadeColor(c * colorMultiplier, instant ? 0.0f : fadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left)
        return;
    m_pointerDown = true;
    ApplyState(false);
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left)
        return;
    m_pointerDown = false;
    ApplyState(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_pointerInside = true;
    ApplyState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    m_pointerInside = false;
    ApplyState(false);
}

} // namespace engine
