// Buttons.
#include "engine/ui/Button.h"

#include "engine/ui/PointerEventData.h"

namespace engine {

SHELL_DEFINE_TYPE(Button) {}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left)
        Press();
}

// Both clicks and direct calls come through here, so the same state check guards the listeners
// either way.
void Button::Press() {
    if (IsActiveAndEnabled() && IsInteractable())
        onClick.Invoke();
}

} // namespace engine
