/*
 * Copies a canvas's scale onto this object twice, since the canvas may get its final scale only
 * later in the first frame.
 */
#include "launch/Native2DLayerScaler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/routine/RoutineScheduler.h"

namespace shell {

SHELL_DEFINE_TYPE(Native2DLayerScaler) {
    type.Field("referenceCanvas", &Native2DLayerScaler::referenceCanvas);
}

void Native2DLayerScaler::Start() {
    Apply();
    engine::StartRoutine(*this, ApplyAgainAtEndOfFrame());
}

// The routine ends with its owner, so it never outlives the component.
engine::Routine Native2DLayerScaler::ApplyAgainAtEndOfFrame() {
    co_await engine::WaitForEndOfFrame();
    Apply();
}

// A canvas scale of 0.01 gives a layer scale of 1. Without a canvas the present scale stays.
void Native2DLayerScaler::Apply() {
    if (engine::CanvasScaler* canvas = referenceCanvas.Get())
        transform().SetLocalScale(canvas->transform().LocalScale() * 100.0f);
}

} // namespace shell
