// A canvas: the root of a UI element tree and the way it reaches the screen (overlay, camera or
// world space), laying out screen-space roots and drawing its elements in hierarchy order. Owned by
// its scene object; main thread.
#pragma once

#include "engine/render/Renderer.h"

#include <functional>

namespace engine {

class Camera;
class GameObject;
class RectTransform;

enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// In screen-space overlay mode a canvas covers the screen and is drawn after every camera, canvases
// in order of sorting order; in screen-space camera mode it is placed at a plane distance in front of
// its world camera, filling that camera's view, and drawn by that camera among its renderers (without
// a camera it behaves as an overlay); in world space it is an ordinary object in the scene, drawn by
// any camera that sees it. A screen-space root canvas lays itself out: its rectangle is the screen
// divided by the scale factor (from a canvas scaler on the object, or set directly), and its scale is
// that factor.
//
// A canvas draws its subtree in hierarchy order (depth first, parents before children), each
// element's canvas renderer tinted by the canvas groups above it. A nested canvas is part of its
// parent's drawing unless it overrides sorting, in which case it draws (and sorts) on its own. As a
// renderer it takes its place in cameras' sorting by its sorting layer and order.
class Canvas final : public Renderer {
    SHELL_OBJECT(Canvas, Renderer)
public:
    Canvas();

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Handle<Camera> worldCamera;
    float planeDistance = 100.0f;
    bool overrideSorting = false;
    bool pixelPerfect = false; // kept for scenes; drawing is not snapped
    float referencePixelsPerUnit = 100.0f;

    // The factor between canvas units and screen pixels (of the root canvas for nested ones). A
    // canvas scaler on a root canvas decides it; otherwise the value set here is used.
    float ScaleFactor() const;
    void SetScaleFactor(float factor);

    // No enabled canvas above it.
    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // Draws its own subtree: a root canvas, or a nested one that overrides sorting.
    bool IsBatchRoot() const;
    // The canvas whose drawing this canvas's elements are part of (itself when it is a batch root).
    Canvas* BatchCanvas();
    // The render mode in effect for the root (camera mode without a camera draws as an overlay).
    RenderMode EffectiveRenderMode() const;
    // The camera through which pointer positions reach this canvas: none for overlays.
    Camera* EventCamera() const;
    // Position among the overlay canvases in drawing order (-1 when it is not one).
    int RenderOrder() const;

    // A screen-space root canvas: sizes, scales and places itself for the current screen (or camera)
    // and scale factor. Runs before raycasts and drawing; does nothing for other canvases.
    void UpdateRootLayout();

    // Visits the active objects of this canvas's drawing in order, with the alpha of the canvas
    // groups above each (this canvas's object first; nested batch roots and their subtrees, and
    // subtrees under disabled canvases, are skipped).
    void ForEachInBatch(const std::function<void(GameObject&, float groupAlpha)>& visit);
    // Brings the graphics up to date and draws the batch with the device's current matrices.
    void DrawBatch(GraphicsDevice& device);

    bool GetWorldBounds(Bounds& out) const override;
    void DrawSlot(GraphicsDevice& device, int index, const Material& material) override;
    void LateUpdate() override { UpdateRootLayout(); }
    unsigned UpdateMask() const override { return NeedsLateUpdate; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct CanvasSlot;
    RectTransform* OwnRect() const;
    const Canvas* ParentCanvas() const;

    size_t m_canvasSlot = 0;     // in the canvas system's list, while enabled
    float m_scaleFactor = 1.0f;  // set by scripts
    float m_appliedScale = 1.0f; // in effect (from the scaler when there is one)
};

} // namespace engine
