// Native2DLayerScaler: keeps a 2D layer at the scale of a UI canvas (its object's scale times 100,
// 2D content being 100 pixels per unit), applied when the component starts and once more at the end
// of that frame, after the canvas scaler has run. Main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/ui/CanvasScaler.h"

namespace shell {

class Native2DLayerScaler final : public engine::Behaviour {
    SHELL_OBJECT(Native2DLayerScaler, engine::Behaviour)
public:
    engine::Handle<engine::CanvasScaler> referenceCanvas;

    void Start() override;
    unsigned UpdateMask() const override { return 0; }

private:
    void Apply();
    engine::Routine ApplyAgainAtEndOfFrame();
};

} // namespace shell
