// Engine.UI.Canvas (and Engine.UI.RenderMode), Engine.UI.CanvasScaler with its ScaleMode,
// ScreenMatchMode and Unit enums, and Engine.UI.CanvasGroup. Their settings are reflected fields;
// declared here are what is computed: the scale factor, the root canvas, the scaler's factor for a
// screen size and the groups' effective values at an object. Main thread.
#include "engine/core/GameObject.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/UiBindings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"

namespace engine::script {

void OpenCanvasBindings(Bindings& bindings) {
    bindings.Enum<RenderMode>("Engine.UI", "RenderMode",
                              {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                               {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                               {"WorldSpace", RenderMode::WorldSpace}});
    bindings.Class<Canvas>("Engine.UI")
        .Property("scaleFactor", &Canvas::ScaleFactor, &Canvas::SetScaleFactor)
        .Property("isRootCanvas", &Canvas::IsRootCanvas)
        .Property("rootCanvas", &Canvas::RootCanvas)
        .Property("renderOrder", &Canvas::RenderOrder);

    using ScaleMode = CanvasScaler::ScaleMode;
    using MatchMode = CanvasScaler::ScreenMatchMode;
    using Unit = CanvasScaler::Unit;
    bindings.Class<CanvasScaler>("Engine.UI")
        .Enum<ScaleMode>("ScaleMode", {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                                       {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize},
                                       {"ConstantPhysicalSize", ScaleMode::ConstantPhysicalSize}})
        .Enum<MatchMode>("ScreenMatchMode", {{"MatchWidthOrHeight", MatchMode::MatchWidthOrHeight},
                                             {"Expand", MatchMode::Expand},
                                             {"Shrink", MatchMode::Shrink}})
        .Enum<Unit>("Unit", {{"Centimeters", Unit::Centimeters},
                             {"Millimeters", Unit::Millimeters},
                             {"Inches", Unit::Inches},
                             {"Points", Unit::Points},
                             {"Picas", Unit::Picas}})
        .Method("ScaleFactorFor", &CanvasScaler::ScaleFactorFor);

    bindings.Class<CanvasGroup>("Engine.UI")
        .StaticMethod("AlphaAt", &CanvasGroup::AlphaAt)
        .StaticMethod("InteractableAt", &CanvasGroup::InteractableAt)
        .StaticMethod("BlocksRaycastsAt", &CanvasGroup::BlocksRaycastsAt);
}

} // namespace engine::script
