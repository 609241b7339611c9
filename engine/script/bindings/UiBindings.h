// The bindings of the canvas UI, under the namespace table Engine.UI: RectTransform (and its Axis and
// Edge), Canvas and RenderMode, CanvasScaler, CanvasGroup, Graphic, Image, RawImage, Text and their
// enums, Selectable, Button, Slider, PointerEventData, EventSystem, and the UI tween shortcuts as
// methods of the classes they animate (SpriteRenderer's included). Each Open function adds one class
// or small family; OpenUiBindings adds them all (after the core and tween bindings). Main thread.
#pragma once

namespace engine::script {

class Bindings;

void OpenUiBindings(Bindings& bindings);

void OpenRectTransformBinding(Bindings& bindings);
void OpenCanvasBindings(Bindings& bindings);     // Canvas, RenderMode, CanvasScaler, CanvasGroup
void OpenGraphicBindings(Bindings& bindings);    // Graphic, Image, RawImage, Text and their enums
void OpenSelectableBindings(Bindings& bindings); // Selectable, Button, Slider
void OpenUiEventBindings(Bindings& bindings);    // PointerEventData, InputButton, EventSystem
void OpenUiTweenBindings(Bindings& bindings);    // DOFade, DOColor, DOAnchorPos, DOValue...

} // namespace engine::script
