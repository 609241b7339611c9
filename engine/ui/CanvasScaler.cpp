// Canvas scale factors.
#include "engine/ui/CanvasScaler.h"

#include "engine/device/Device.h"

#include <cmath>

namespace engine {

// Works out how many screen pixels one canvas unit takes, from the screen size and the fields
// registered here. The scale mode picks one calculation, and a last check replaces an unusable
// result with 1. Nothing is cached, so a changed field or screen size counts from the next call.
SHELL_DEFINE_TYPE(CanvasScaler) {
    type.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    type.Field("scaleFactor", &CanvasScaler::scaleFactor);
    type.Field("referenceResolution", &CanvasScaler::referenceResolution);
    type.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    type.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    type.Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
    type.Field("physicalUnit", &CanvasScaler::physicalUnit);
    type.Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI);
    type.Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI);
    type.Field("dynamicPixelsPerUnit", &CanvasScaler::dynamicPixelsPerUnit);
}

float CanvasScaler::ScaleFactorFor(Vector2 screen) const {
    float factor = scaleFactor;
    switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
        break;
    case ScaleMode::ScaleWithScreenSize: {
        // Ratios and logarithms below need positive sizes.
        if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
            return 1.0f;
        float rx = screen.x / referenceResolution.x, ry = screen.y / referenceResolution.y;
        switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            float logWidth = std::log2(rx), logHeight = std::log2(ry);
            // Blending logarithms lets doubling and halving cancel out: ratios 2 and 0.5 at match
            // 0.5 give logs 1 and -1, so the factor is 1, where a plain average would give 1.25.
            factor = std::exp2(Mathf::Lerp(logWidth, logHeight, matchWidthOrHeight));
            break;
        }
        case ScreenMatchMode::Expand:
            // A 1600x900 screen against 800x600 has ratios 2 and 1.5; taking 1.5 makes the canvas
            // about 1067x600, never smaller than the reference.
            factor = std::min(rx, ry);
            break;
        case ScreenMatchMode::Shrink:
            // The same screen takes 2 here, giving 800x450, never larger than the reference.
            factor = std::max(rx, ry);
            break;
        }
        break;
    }
    case ScaleMode::ConstantPhysicalSize: {
        float dpi = Device::Dpi() > 0 ? Device::Dpi() : fallbackScreenDPI;
        float perInch = 72.0f;
        switch (physicalUnit) {
        case Unit::Centimeters:
            perInch = 2.54f;
            break;
        case Unit::Millimeters:
            perInch = 25.4f;
            break;
        case Unit::Inches:
            perInch = 1.0f;
            break;
        case Unit::Points:
            perInch = 72.0f;
            break;
        case Unit::Picas:
            perInch = 6.0f;
            break;
        }
        // Pixels per unit: 96 dpi in points is 96 / 72, about 1.33.
        factor = dpi / perInch;
        break;
    }
    }
    // NaN fails the first comparison, so it also ends up as 1.
    return factor > 0 && std::isfinite(factor) ? factor : 1.0f;
}

} // namespace engine
