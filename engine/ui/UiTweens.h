// Tween shortcuts for canvas UI: colour and alpha of graphics (images, raw images, text), alpha of
// canvas groups, fill amount of images, slider values (raising onValueChanged as they go), and the
// anchored position and size of rect transforms. Each tween targets the component it animates (the
// rect transform for positions and sizes), so it dies with it and Tween::KillTweensOf (or DOKill for
// transforms) reaches it. Start values are read when the tween starts. Main thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Slider;

Tween DOColor(Graphic& graphic, Color end, float duration);
// The colour's alpha only.
Tween DOFade(Graphic& graphic, float endAlpha, float duration);
Tween DOFade(CanvasGroup& group, float endAlpha, float duration);
Tween DOFillAmount(Image& image, float end, float duration);
Tween DOValue(Slider& slider, float end, float duration);
Tween DOAnchorPos(RectTransform& rect, Vector2 end, float duration);
Tween DOAnchorPosX(RectTransform& rect, float end, float duration);
Tween DOAnchorPosY(RectTransform& rect, float end, float duration);
Tween DOSizeDelta(RectTransform& rect, Vector2 end, float duration);

} // namespace engine
