// Engine.UI.Graphic, Image (with Engine.UI.ImageType and FillMethod), RawImage and Text (with
// Engine.UI.TextAnchor, HorizontalWrapMode and VerticalWrapMode). Colours, sprites, textures, text
// and layout settings are reflected fields; declared here are the clamped fill amount, the canvas,
// the rect transform, native sizes, cross-fades and the text's measured sizes. Main thread.
#include "engine/render/Texture.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/UiBindings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <optional>

namespace engine::script {

// Registers the drawable UI classes and the enums their settings use, mostly by handing member
// function pointers to the class builders. A property given one accessor is read-only to scripts,
// while one given two is written through its C++ setter. The enum tables pair a script-visible
// string with an enumerator, so renaming a string breaks scripts even though the C++ still
// compiles.
void OpenGraphicBindings(Bindings& bindings) {
    bindings.Class<Graphic>("Engine.UI")
        .Property("rectTransform", &Graphic::rectTransform)
        .Property("canvas", &Graphic::GetCanvas)
        .Property("mainTexture", &Graphic::MainTexture)
        .Method("SetNativeSize", &Graphic::SetNativeSize)
        .Method("SetVerticesDirty", &Graphic::SetVerticesDirty)
        .Method(
            "CrossFadeColor",
            [](Graphic& g, Color target, float duration, bool ignoreTimeScale, std::optional<bool> useAlpha) {
                // An empty useAlpha counts as true, while an explicit false is kept, because
                // value_or replaces only a missing value. ignoreTimeScale has no such default.
                g.CrossFadeColor(target, duration, ignoreTimeScale, useAlpha.value_or(true));
            })
        .Method("CrossFadeAlpha", &Graphic::CrossFadeAlpha);

    // Registered directly in Engine.UI rather than nested in Image, so scripts reach it as
    // Engine.UI.ImageType.
    bindings.Enum<ImageType>("Engine.UI", "ImageType",
                             {{"Simple", ImageType::Simple},
                              {"Sliced", ImageType::Sliced},
                              {"Tiled", ImageType::Tiled},
                              {"Filled", ImageType::Filled}});
    bindings.Enum<FillMethod>("Engine.UI", "FillMethod",
                              {{"Horizontal", FillMethod::Horizontal},
                               {"Vertical", FillMethod::Vertical},
                               {"Radial90", FillMethod::Radial90},
                               {"Radial180", FillMethod::Radial180},
                               {"Radial360", FillMethod::Radial360}});
    // fillAmount is declared with its accessors so that a script's write runs SetFillAmount
    // instead of storing the number directly. pixelsPerUnit has no setter.
    bindings.Class<Image>("Engine.UI")
        .Property("fillAmount", &Image::FillAmount, &Image::SetFillAmount)
        .Property("pixelsPerUnit", &Image::PixelsPerUnit);

    // Nothing is chained on here because RawImage has no computed members to declare; the call
    // itself opens the class in Engine.UI.
    bindings.Class<RawImage>("Engine.UI");

    // Names read row first, then column: LowerLeft is the bottom row, left column.
    bindings.Enum<TextAnchor>("Engine.UI", "TextAnchor",
                              {{"UpperLeft", TextAnchor::UpperLeft},
                               {"UpperCenter", TextAnchor::UpperCenter},
                               {"UpperRight", TextAnchor::UpperRight},
                               {"MiddleLeft", TextAnchor::MiddleLeft},
                               {"MiddleCenter", TextAnchor::MiddleCenter},
                               {"MiddleRight", TextAnchor::MiddleRight},
                               {"LowerLeft", TextAnchor::LowerLeft},
                               {"LowerCenter", TextAnchor::LowerCenter},
                               {"LowerRight", TextAnchor::LowerRight}});
    // Overflow appears in both wrap enums, but the two are separate types, so the horizontal and
    // vertical settings are chosen independently.
    bindings.Enum<HorizontalWrapMode>(
        "Engine.UI", "HorizontalWrapMode",
        {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
    bindings.Enum<VerticalWrapMode>(
        "Engine.UI", "VerticalWrapMode",
        {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
    // Measured results, hence getters only: a script changes them by changing the text or its
    // settings.
    bindings.Class<Text>("Engine.UI")
        .Property("preferredWidth", &Text::PreferredWidth)
        .Property("preferredHeight", &Text::PreferredHeight)
        .Property("lineCount", &Text::LineCount);
}

} // namespace engine::script
