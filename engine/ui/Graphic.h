// The base of every drawn UI element: a colour, an optional material, whether raycasts can hit it,
// and the geometry it builds for its rectangle (a plain quad here; subclasses build their own).
// The geometry is rebuilt, before its canvas draws, when it was marked dirty or the rectangle
// changed, and handed to the object's canvas renderer together with the material and the main
// texture. A graphic needs a rect transform and a canvas renderer and adds them when missing.
// Main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace engine {

class Camera;
class Canvas;
class CanvasRenderer;
class Material;
class RectTransform;
class Texture;
class VertexHelper;

class Graphic : public Behaviour {
    SHELL_OBJECT(Graphic, Behaviour)
public:
    Color GetColor() const { return m_color; }
    void SetColor(Color color);
    // The material set on the graphic (null: "UI/Default").
    Material* GetMaterial() const;
    void SetMaterial(Material* material);
    // The texture drawn (null: the material's own, white by default).
    virtual Texture* MainTexture() const { return nullptr; }
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool target) { m_raycastTarget = target; }

    RectTransform& rectTransform() const;
    CanvasRenderer* canvasRenderer() const;
    // The nearest enabled canvas on the object or above it.
    Canvas* GetCanvas() const;

    // The geometry is rebuilt before the next drawing.
    void SetVerticesDirty() { m_verticesDirty = true; }
    // Assigns a layout-affecting setting, marking the vertices dirty only when it changed.
    template <class T> void SetDirtying(T& field, T value) {
        if (field == value)
            return;
        field = std::move(value);
        SetVerticesDirty();
    }
    // Sizes the rectangle to the content's natural size (images and text have one).
    virtual void SetNativeSize() {}

    // Tints the canvas renderer towards the colour (or its alpha only) over the duration; the
    // graphic's own colour is unchanged. A new cross-fade replaces a running one.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    // Beyond the rectangle test: false when a canvas group above blocks raycasts or a raycast
    // filter on the object or above refuses the point.
    virtual bool Raycast(Vector2 screenPoint, Camera* eventCamera) const;

    // Brings the canvas renderer up to date (the canvas calls this before drawing).
    void UpdateGeometry();

    struct Reflection;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Builds the geometry for the current rectangle: by default one quad in the colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // True when the geometry is out of date for a reason the graphic tracks itself.
    virtual bool GeometryStale() const { return false; }

    unsigned UpdateMask() const override { return 0; }

    Color m_color = Color::White();
    Handle<Material> m_material;
    bool m_raycastTarget = true;

private:
    void CrossFade(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRgb);

    mutable Handle<CanvasRenderer> m_canvasRenderer;
    bool m_verticesDirty = true;
    Rect m_lastRect;
    Tween m_crossFade;
};

} // namespace engine
