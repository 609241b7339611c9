// `CameraBannerAdjust`: a component on a camera that, while the native banner is on screen, squeezes
// the camera's picture into the part of the screen above the banner and covers the strip below with
// one shared black panel (an overlay canvas that also takes the taps falling on it). The banner's
// state comes from the plugin manager's on-screen map, its height from the ads façade; the change
// eases in at 3 x frame time per frame. Owns nothing but its registry entry; the panel and the
// registry are shared by all components. Main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace shell {

class CameraBannerAdjust final : public engine::Behaviour {
    SHELL_OBJECT(CameraBannerAdjust, engine::Behaviour)
public:
    // Also work off a device.
    bool debug = false;

    engine::Camera* cam() const { return m_Camera.Get(); }
    float HeightScale() const { return m_HeightScale; }
    float CurrentHeightScale() const { return m_CurrHeightScale; }
    float OffsetY() const { return m_OffsetY; }

    // Shows the panel, then enables every registered component and applies its matrix.
    static void Enable();
    // Disables every registered component and gives its camera its own projection back; hides the panel.
    static void Disable();
    // The shared panel's rectangle (null before it is first needed or after its scene went).
    static engine::RectTransform* BottomPanel() { return _Bottom.Get(); }
    static const std::vector<engine::Handle<CameraBannerAdjust>>& Instances() { return _instances; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    unsigned UpdateMask() const override { return NeedsUpdate; }

private:
    void ApplyMatrix();

    engine::Handle<engine::Camera> m_Camera;
    float m_HeightScale = 1.0f;
    float m_CurrHeightScale = 1.0f;
    float m_OffsetY = 0.0f;

    static inline engine::Handle<engine::RectTransform> _Bottom;
    static inline std::vector<engine::Handle<CameraBannerAdjust>> _instances;
};

} // namespace shell
