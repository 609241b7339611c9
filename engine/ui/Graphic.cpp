// Graphics: colour, material, geometry rebuilds, cross-fades and the raycast test of the parents.
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

// Keeps a UI element's mesh, material and tint on its canvas renderer up to date and decides
// whether its ancestors let a pointer through. Setters only mark the vertices dirty;
// UpdateGeometry later calls OnPopulateMesh if needed and hands over the result. Cross-fades work
// on the renderer's colour instead of m_color, so they cause no rebuild. Disabling clears the
// renderer, and enabling marks the graphic dirty so that the geometry comes back.
struct Graphic::Reflection {
    static void Describe(TypeBuilder<Graphic>& type) {
        auto dirty = [](Graphic& g) { g.SetVerticesDirty(); };
        type.Field("color", &Graphic::m_color, dirty);
        type.Field("material", &Graphic::m_material);
        type.Field("raycastTarget", &Graphic::m_raycastTarget);
    }
};

SHELL_DEFINE_TYPE(Graphic) {
    Graphic::Reflection::Describe(type);
}

void Graphic::SetColor(Color color) {
    if (color == m_color)
        return;
    m_color = color;
    SetVerticesDirty();
}

Material* Graphic::GetMaterial() const {
    return m_material.Get();
}

void Graphic::SetMaterial(Material* material) {
    // No dirty mark is needed: UpdateGeometry passes the material on at each call, even when the
    // mesh is kept.
    m_material = material;
}

RectTransform& Graphic::rectTransform() const {
    return EnsureRectTransform(gameObject());
}

CanvasRenderer* Graphic::canvasRenderer() const {
    // The handle caches the renderer; when it no longer resolves, the component is looked up again
    // or added.
    if (!m_canvasRenderer.Get()) {
        CanvasRenderer* r = GetComponent<CanvasRenderer>();
        m_canvasRenderer = r ? r : gameObject().AddComponent<CanvasRenderer>();
    }
    return m_canvasRenderer.Get();
}

Canvas* Graphic::GetCanvas() const {
    for (const Transform* t = &transform(); t; t = t->Parent())
        for (Canvas* c : t->gameObject().GetComponents<Canvas>())
            if (c->Enabled())
                return c;
    return nullptr;
}

void Graphic::Awake() {
    EnsureRectTransform(gameObject());
    canvasRenderer();
}

void Graphic::OnEnable() {
    SetVerticesDirty();
}

void Graphic::OnDisable() {
    // Uses the cached handle instead of canvasRenderer(), which could add a component while the
    // object is being disabled.
    if (CanvasRenderer* r = m_canvasRenderer.Get())
        r->Clear();
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    vh.AddRect(rectTransform().GetRect(), Rect(0, 0, 1, 1), m_color);
}

void Graphic::UpdateGeometry() {
    CanvasRenderer* r = canvasRenderer();
    if (!r)
        return;
    Rect rect = rectTransform().GetRect();
    // The rectangle is compared here because a layout change does not call SetVerticesDirty.
    if (m_verticesDirty || !(rect == m_lastRect) || GeometryStale()) {
        VertexHelper vh;
        OnPopulateMesh(vh);
        r->SetGeometry(std::move(vh));
        m_lastRect = rect;
        // Cleared after OnPopulateMesh, so a dirty mark set while the mesh is being built does not
        // last to the next call.
        m_verticesDirty = false;
    }
    r->SetMaterial(m_material.Get(), MainTexture());
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    CrossFade(target, duration, ignoreTimeScale, useAlpha, true);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFade(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::CrossFade(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRgb) {
    // Killed before the colour is read, so the new fade starts from wherever the old one had got
    // to. This also applies to an immediate change.
    m_crossFade.Kill();
    CanvasRenderer* r = canvasRenderer();
    if (!r)
        return;
    Color current = r->GetColor();
    // Channels left out take their current value as target and so stand still. Fading alpha to 0.5
    // from (1, 0.2, 0.2, 1) aims at (1, 0.2, 0.2, 0.5).
    if (!useRgb) {
        target.r = current.r;
        target.g = current.g;
        target.b = current.b;
    }
    if (!useAlpha)
        target.a = current.a;
    if (duration <= 0.0f) {
        r->SetColor(target);
        return;
    }
    Handle<CanvasRenderer> h(r);
    m_crossFade = Tween::To([h] { return h->GetColor(); }, [h](Color c) { h->SetColor(c); }, target, duration)
                      .SetEase(Ease::Linear)
                      .SetUpdate(ignoreTimeScale)
                      .SetTarget(r);
}

bool Graphic::Raycast(Vector2 screenPoint, Camera* eventCamera) const {
    // Turns false once a group ignores its parents; groups further up are then skipped, but
    // filters are still asked.
    bool groupsCount = true;
    for (const Transform* t = &transform(); t; t = t->Parent()) {
        GameObject& go = t->gameObject();
        bool stopAfter = false;
        for (const auto& c : go.Components()) {
            if (!c->IsActiveAndEnabled())
                continue;
            if (auto* group = dynamic_cast<CanvasGroup*>(c.get()); group && groupsCount) {
                // Tested before ignoreParentGroups, so a group that ignores its parents can still
                // block by itself. If it does not block, a blocking group above it has no effect.
                if (!group->blocksRaycasts)
                    return false;
                if (group->ignoreParentGroups)
                    groupsCount = false;
            } else if (auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c.get())) {
                if (!filter->IsRaycastLocationValid(screenPoint, eventCamera))
                    return false;
            } else if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->overrideSorting) {
                // The walk ends at a canvas with its own sorting, but only after the other
                // components on that object have had their say.
                stopAfter = true;
            }
        }
        if (stopAfter)
            return true;
    }
    return true;
}

} // namespace engine
