// Graphic raycasts over a canvas's drawing.
#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Tests a pointer position against the graphics that a canvas draws and appends a result for each
// one hit, top-most first. Raycast brings the layout up to date, numbers the active graphics in
// drawing order, filters them, sorts them and then works out distance and world position. The two
// priority methods and the sorting values come from the batch canvas, so nested canvases drawn in
// one batch rank alike.
SHELL_DEFINE_TYPE(GraphicRaycaster) {
    type.Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
}

Canvas* GraphicRaycaster::TargetCanvas() const {
    Canvas* canvas = GetComponent<Canvas>();
    return canvas && canvas->IsActiveAndEnabled() ? canvas : nullptr;
}

Camera* GraphicRaycaster::EventCamera() const {
    Canvas* canvas = TargetCanvas();
    return canvas ? canvas->EventCamera() : nullptr;
}

int GraphicRaycaster::SortOrderPriority() const {
    Canvas* canvas = TargetCanvas();
    if (!canvas || canvas->EffectiveRenderMode() != RenderMode::ScreenSpaceOverlay)
        return INT_MIN;
    return canvas->BatchCanvas()->sortingOrder;
}

int GraphicRaycaster::RenderOrderPriority() const {
    Canvas* canvas = TargetCanvas();
    if (!canvas || canvas->EffectiveRenderMode() != RenderMode::ScreenSpaceOverlay)
        return INT_MIN;
    return canvas->BatchCanvas()->RenderOrder();
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    Canvas* canvas = TargetCanvas();
    if (!canvas)
        return;
    // Must come first: the rectangle tests below would otherwise use positions from before pending
    // layout changes.
    canvas->RootCanvas()->UpdateRootLayout();
    Camera* camera = EventCamera();
    const Vector2 point = eventData.position;
    if (camera && !camera->GetPixelRect().Contains(point))
        return;

    struct Hit {
        Graphic* graphic;
        int depth;
    };
    std::vector<Hit> hits;
    int depth = 0;
    canvas->ForEachInBatch([&](GameObject& go, float) {
        for (Graphic* g : go.GetComponents<Graphic>()) {
            if (!g->IsActiveAndEnabled())
                continue;
            // Counted before the target and cull tests, so depth is the place in the drawing
            // order. If the middle one of three graphics is no raycast target, the others still
            // get 0 and 2.
            int d = depth++;
            CanvasRenderer* r = g->canvasRenderer();
            if (!g->RaycastTarget() || (r && r->cull))
                continue;
            if (!RectTransformUtility::RectangleContainsScreenPoint(g->rectTransform(), point, camera))
                continue;
            // Last because it walks up the ancestors, which costs more than the tests before it.
            if (g->Raycast(point, camera))
                hits.push_back({g, d});
        }
    });
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });

    Canvas* batch = canvas->BatchCanvas();
    Ray ray = RectTransformUtility::ScreenPointToRay(camera, point);
    Vector3 viewDirection = camera ? camera->transform().Forward() : Vector3::Forward();
    for (const Hit& hit : hits) {
        Transform& t = hit.graphic->transform();
        Vector3 facing = t.Rotation() * Vector3::Forward();
        // Zero or less means edge-on or turned away. A turn of 60 degrees about y gives 0.5 and is
        // kept; 180 degrees gives -1 and is dropped, leaving graphics beneath it in the list.
        if (ignoreReversedGraphics && Vector3::Dot(viewDirection, facing) <= 0)
            continue;
        float distance = 0;
        if (camera) {
            float along = Vector3::Dot(ray.direction, facing);
            // Distance along the ray to the graphic's plane: from z = 0 looking along z, a plane
            // at z = 10 gives 10. A ray almost parallel to the plane would divide by nearly zero,
            // so it gets 0.
            distance =
                std::fabs(along) > 1e-6f ? Vector3::Dot(t.Position() - ray.origin, facing) / along : 0.0f;
            // The plane lies behind the ray's origin.
            if (distance < 0)
                continue;
        }
        RaycastResult r;
        r.gameObject = &hit.graphic->gameObject();
        r.module = this;
        r.distance = distance;
        // Position in the shared list, read before the push. It continues from hits that were
        // already in results.
        r.index = float(results.size());
        r.depth = hit.depth;
        r.sortingLayer = batch->SortingLayerValue();
        r.sortingOrder = batch->sortingOrder;
        // Without a camera, screen pixels serve as world x and y, and z comes from the graphic.
        r.worldPosition = camera ? ray.GetPoint(distance) : Vector3(point.x, point.y, t.Position().z);
        // Forward points away from the viewer on a graphic seen from the front, so the normal is
        // its opposite.
        r.worldNormal = -facing;
        r.screenPosition = point;
        results.push_back(r);
    }
}

} // namespace engine
