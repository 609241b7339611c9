// Tween shortcuts for sprite renderers: colour and alpha, beside the sprite renderer. Each tween
// targets the renderer, so it dies with it and Tween::KillTweensOf(renderer) reaches it. Main thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class SpriteRenderer;

Tween DOColor(SpriteRenderer& renderer, Color end, float duration);
Tween DOFade(SpriteRenderer& renderer, float endAlpha, float duration);

} // namespace engine
