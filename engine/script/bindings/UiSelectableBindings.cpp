// Engine.UI.Selectable (and its Transition and SelectionState), Engine.UI.Button with its onClick
// event, and Engine.UI.Slider (and its Direction) with onValueChanged. The slider's value and range
// are declared so that setting them clamps and notifies as in C++; SetValueWithoutNotify does not
// notify. Main thread.
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/UiBindings.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine::script {

// Exposes the interactive controls, with their nested enums registered through the class builder
// so that they belong to the class and not to Engine.UI itself. State changes go through the
// controls' own setters and methods, and events are handed out as references to the component's
// members, so script and C++ listeners share one event.
void OpenSelectableBindings(Bindings& bindings) {
    using Transition = Selectable::Transition;
    using State = Selectable::SelectionState;
    // currentSelectionState has no setter: scripts can observe the state but not force it.
    bindings.Class<Selectable>("Engine.UI")
        .Enum<Transition>("Transition", {{"None", Transition::None}, {"ColorTint", Transition::ColorTint}})
        .Enum<State>("SelectionState", {{"Normal", State::Normal},
                                        {"Highlighted", State::Highlighted},
                                        {"Pressed", State::Pressed},
                                        {"Disabled", State::Disabled}})
        .Property("currentSelectionState", &Selectable::CurrentState)
        .Method("IsInteractable", &Selectable::IsInteractable);

    // The explicit reference return type matters: with a deduced one the lambda would return by
    // value, and handlers could not reach the button's own onClick.
    bindings.Class<Button>("Engine.UI")
        .Event("onClick", [](Button& b) -> Event<>& { return b.onClick; })
        .Method("Press", &Button::Press);

    using Direction = Slider::Direction;
    // Range, whole-number mode and direction are bound to setters too, so the slider can react
    // when a script changes them. onValueChanged carries one float and, like onClick, must be
    // returned by reference.
    bindings.Class<Slider>("Engine.UI")
        .Enum<Direction>("Direction", {{"LeftToRight", Direction::LeftToRight},
                                       {"RightToLeft", Direction::RightToLeft},
                                       {"BottomToTop", Direction::BottomToTop},
                                       {"TopToBottom", Direction::TopToBottom}})
        .Property("value", &Slider::Value, &Slider::SetValue)
        .Property("normalizedValue", &Slider::NormalizedValue, &Slider::SetNormalizedValue)
        .Property("minValue", &Slider::MinValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::MaxValue, &Slider::SetMaxValue)
        .Property("wholeNumbers", &Slider::WholeNumbers, &Slider::SetWholeNumbers)
        .Property("direction", &Slider::GetDirection, &Slider::SetDirection)
        .Property("fillRect", &Slider::FillRect, &Slider::SetFillRect)
        .Property("handleRect", &Slider::HandleRect, &Slider::SetHandleRect)
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify)
        .Event("onValueChanged", [](Slider& s) -> Event<float>& { return s.onValueChanged; });
}

} // namespace engine::script
