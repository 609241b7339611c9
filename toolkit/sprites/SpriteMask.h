// Rectangular clipping masks for sprites. SpriteMask writes the world corners of its rectangle
// ("_MaskClip") and its kind ("_MaskType") into a set of shared materials, so every object drawn
// with them is clipped alike; SpriteMask2 writes the rectangle in each listed renderer's own space
// and the relative rotation ("_Rotation") into that renderer's property block. The masked shader
// does the clipping. Both update when they start and, with updateAlways, after every frame's
// updates. Depend on the engine's render module. Main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/MaterialPropertyBlock.h"

#include <utility>
#include <vector>

namespace engine {
class Material;
class Renderer;
class Transform;
} // namespace engine

namespace shell {

// The rectangle's two world corners under the mask's transform; its width and height are first
// raised to at least 0.0001 (and kept so).
std::pair<engine::Vector3, engine::Vector3> MaskCorners(engine::Transform& mask, engine::Rect& maskSize);

class SpriteMask final : public engine::Behaviour {
    SHELL_OBJECT(SpriteMask, engine::Behaviour)
public:
    enum MaskType : int32_t { None = 0, MaskCanRotate = 1, MaskedCanRotate = 2 };

    int32_t maskType = MaskedCanRotate;
    engine::Rect maskSize{0, 0, 1, 1};
    std::vector<engine::Handle<engine::Material>> maskMaterials;
    bool updateAlways = true;
    engine::Vector4 m_ClipRect;

    void UpdateClip();

    unsigned UpdateMask() const override { return NeedsLateUpdate; }

protected:
    void Start() override { UpdateClip(); }
    void LateUpdate() override;
};

class SpriteMask2 final : public engine::Behaviour {
    SHELL_OBJECT(SpriteMask2, engine::Behaviour)
public:
    engine::Rect maskSize{0, 0, 1, 1};
    std::vector<engine::Handle<engine::Renderer>> maskRenderer;
    bool updateAlways = true;
    engine::Vector4 m_ClipRect;

    void UpdateClip();

    unsigned UpdateMask() const override { return NeedsLateUpdate; }

protected:
    void Start() override { UpdateClip(); }
    void LateUpdate() override;

private:
    engine::MaterialPropertyBlock _block;
};

} // namespace shell
