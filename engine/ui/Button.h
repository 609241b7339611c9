// A button: raises onClick when the left button (or a finger) is pressed and released on it while it
// is active and interactable. Main thread.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button final : public Selectable, public IPointerClickHandler {
    SHELL_OBJECT(Button, Selectable)
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    // Raises onClick as a click would (when active and interactable).
    void Press();
};

} // namespace engine
