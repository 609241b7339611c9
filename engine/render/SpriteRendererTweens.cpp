// Sprite renderer tween shortcuts.
#include "engine/render/SpriteRendererTweens.h"

#include "engine/render/SpriteRenderer.h"

namespace engine {

// Animates a renderer's colour or its alpha alone. The getter and setter capture a handle by
// value, so they don't refer to the function's parameter after it returns.
Tween DOColor(SpriteRenderer& renderer, Color end, float duration) {
    Handle<SpriteRenderer> r(&renderer);
    return Tween::To([r] { return r->color; }, [r](Color c) { r->color = c; }, end, duration)
        .SetTarget(&renderer);
}

// Writes just the alpha, leaving red, green and blue to other code while it runs.
Tween DOFade(SpriteRenderer& renderer, float endAlpha, float duration) {
    Handle<SpriteRenderer> r(&renderer);
    return Tween::To([r] { return r->color.a; }, [r](float a) { r->color.a = a; }, endAlpha, duration)
        .SetTarget(&renderer);
}

} // namespace engine
