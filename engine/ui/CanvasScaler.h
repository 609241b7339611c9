// The canvas scaler: decides the scale factor of the screen-space canvas on its object, so that a
// layout designed for one screen fits others: a constant pixel size (a fixed factor), scaling with
// the screen against a reference resolution (matching width, height or a blend of the two on a
// logarithmic scale, or expanding or shrinking to fit), or a constant physical size from the
// screen's dots per inch. For world-space canvases it gives the pixels per unit that text is
// rasterized at. The canvas asks it whenever it lays itself out. Main thread.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class CanvasScaler final : public Behaviour {
    SHELL_OBJECT(CanvasScaler, Behaviour)
public:
    enum class ScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode : int { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    enum class Unit : int { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f; // 0 width, 1 height
    float referencePixelsPerUnit = 100.0f;
    Unit physicalUnit = Unit::Points;
    float fallbackScreenDPI = 96.0f;
    float defaultSpriteDPI = 96.0f;
    float dynamicPixelsPerUnit = 1.0f;

    // The scale factor for a screen-space canvas covering `screenSize` pixels.
    float ScaleFactorFor(Vector2 screenSize) const;

    unsigned UpdateMask() const override { return 0; }
};

} // namespace engine
