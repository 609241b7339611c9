// Every type of this module that can be named in a scene, a prefab or a script.
#include "engine/ui/UiTypes.h"

#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

// The calls follow the same alphabetical order as the includes above, so comparing the two lists
// shows a type that was left out. A new type of this module needs both an include and a line here,
// because scenes, prefabs and scripts find it by its registered name. Base types such as Graphic
// have their own line too.
void RegisterUiTypes() {
    RegisterType<BaseRaycaster>();
    RegisterType<Button>();
    RegisterType<Canvas>();
    RegisterType<CanvasGroup>();
    RegisterType<CanvasRenderer>();
    RegisterType<CanvasScaler>();
    RegisterType<EventSystem>();
    RegisterType<Font>();
    RegisterType<Graphic>();
    RegisterType<GraphicRaycaster>();
    RegisterType<Image>();
    RegisterType<RawImage>();
    RegisterType<RectTransform>();
    RegisterType<Selectable>();
    RegisterType<Slider>();
    RegisterType<Text>();
}

} // namespace engine
