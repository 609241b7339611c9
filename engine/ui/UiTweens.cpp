// The UI tween shortcuts, on top of Tween::To with a target.
#include "engine/ui/UiTweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine {

// The lambdas outlive this call, so they copy a handle instead of capturing the reference
// parameter. The setter writes all four channels on each step, including alpha, so a DOFade
// running on the same graphic would compete with it.
Tween DOColor(Graphic& graphic, Color end, float duration) {
    Handle<Graphic> g(&graphic);
    return Tween::To([g] { return g->GetColor(); }, [g](Color c) { g->SetColor(c); }, end, duration)
        .SetTarget(&graphic);
}

// Only alpha is interpolated, but the graphic takes whole colours, so each step has to write one
// back.
Tween DOFade(Graphic& graphic, float endAlpha, float duration) {
    Handle<Graphic> g(&graphic);
    return Tween::To([g] { return g->GetColor().a; },
                     [g](float a) {
                         // The colour is read afresh on each step, so red, green and blue changed
                         // meanwhile by other code survive. A step to 0.6 turns (1, 0, 0, 0.2)
                         // into (1, 0, 0, 0.6).
                         Color c = g->GetColor();
                         c.a = a;
                         g->SetColor(c);
                     },
                     endAlpha, duration)
        .SetTarget(&graphic);
}

Tween DOFade(CanvasGroup& group, float endAlpha, float duration) {
    Handle<CanvasGroup> g(&group);
    return Tween::To([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, endAlpha, duration)
        .SetTarget(&group);
}

Tween DOFillAmount(Image& image, float end, float duration) {
    Handle<Image> i(&image);
    return Tween::To([i] { return i->FillAmount(); }, [i](float v) { i->SetFillAmount(v); }, end, duration)
        .SetTarget(&image);
}

// Each step goes through SetValue, so listeners of the slider run during the tween and not just at
// its end.
Tween DOValue(Slider& slider, float end, float duration) {
    Handle<Slider> s(&slider);
    return Tween::To([s] { return s->Value(); }, [s](float v) { s->SetValue(v); }, end, duration)
        .SetTarget(&slider);
}

Tween DOAnchorPos(RectTransform& rect, Vector2 end, float duration) {
    Handle<RectTransform> r(&rect);
    return Tween::To([r] { return r->AnchoredPosition(); }, [r](Vector2 p) { r->SetAnchoredPosition(p); },
                     end, duration)
        .SetTarget(&rect);
}

// Interpolates x alone, so it can run beside DOAnchorPosY on the same rect.
Tween DOAnchorPosX(RectTransform& rect, float end, float duration) {
    Handle<RectTransform> r(&rect);
    return Tween::To([r] { return r->AnchoredPosition().x; },
                     [r](float x) {
                         // The current y is fetched on each step. A y captured at the start would
                         // undo any vertical move made meanwhile.
                         r->SetAnchoredPosition({x, r->AnchoredPosition().y});
                     },
                     end, duration)
        .SetTarget(&rect);
}

// The mirror of DOAnchorPosX: x is fetched on each step and written back unchanged.
Tween DOAnchorPosY(RectTransform& rect, float end, float duration) {
    Handle<RectTransform> r(&rect);
    return Tween::To([r] { return r->AnchoredPosition().y; },
                     [r](float y) {
                         r->SetAnchoredPosition({r->AnchoredPosition().x, y});
                     },
                     end, duration)
        .SetTarget(&rect);
}

Tween DOSizeDelta(RectTransform& rect, Vector2 end, float duration) {
    Handle<RectTransform> r(&rect);
    return Tween::To([r] { return r->SizeDelta(); }, [r](Vector2 s) { r->SetSizeDelta(s); }, end, duration)
        .SetTarget(&rect);
}

} // namespace engine
