// The canvas UI tween shortcuts as methods of the classes they animate: DOColor and DOFade on
// Engine.UI.Graphic and Engine.SpriteRenderer, DOFade on CanvasGroup, DOFillAmount on Image, DOValue
// on Slider, DOAnchorPos(X/Y) and DOSizeDelta on RectTransform. Each returns a Tween.Tween whose
// target is the component. Main thread.
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteRendererTweens.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/UiBindings.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTweens.h"

namespace engine::script {

void OpenUiTweenBindings(Bindings& bindings) {
    bindings.Class<Graphic>("Engine.UI")
        .Method("DOColor", [](Graphic& g, Color end, float duration) { return DOColor(g, end, duration); })
        .Method("DOFade", [](Graphic& g, float end, float duration) { return DOFade(g, end, duration); });
    bindings.Class<CanvasGroup>("Engine.UI").Method("DOFade", [](CanvasGroup& g, float end, float duration) {
        return DOFade(g, end, duration);
    });
    bindings.Class<Image>("Engine.UI").Method("DOFillAmount", &DOFillAmount);
    bindings.Class<Slider>("Engine.UI").Method("DOValue", &DOValue);
    bindings.Class<RectTransform>("Engine.UI")
        .Method("DOAnchorPos", &DOAnchorPos)
        .Method("DOAnchorPosX", &DOAnchorPosX)
        .Method("DOAnchorPosY", &DOAnchorPosY)
        .Method("DOSizeDelta", &DOSizeDelta);
    bindings.Class<SpriteRenderer>("Engine")
        .Method("DOColor",
                [](SpriteRenderer& r, Color end, float duration) { return DOColor(r, end, duration); })
        .Method("DOFade",
                [](SpriteRenderer& r, float end, float duration) { return DOFade(r, end, duration); });
}

} // namespace engine::script
