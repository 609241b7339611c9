// The banner-aware camera: target fraction, easing, projection and the shared bottom panel.
#include "platform/CameraBannerAdjust.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/AdsManagerScript.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/PluginManager.h"

#include <algorithm>

namespace shell {

// Fits a camera's picture above the native banner. Start binds the camera and registers the
// component; Update then picks a target height fraction from the banner's state, eases the current
// fraction towards it and, while the two differ, has ApplyMatrix rebuild the projection and resize
// the black strip. Enable and Disable walk the shared registry, so they reach only components
// whose Start got past the platform test.
SHELL_DEFINE_TYPE(CameraBannerAdjust) {
    type.Field("debug", &CameraBannerAdjust::debug);
}

namespace {

constexpr int32_t kBanner = int32_t(AdType::AdTypeBannerAds);

bool IsMobilePlatform() {
    engine::RuntimePlatform p = engine::Device::Platform();
    return p == engine::RuntimePlatform::Android || p == engine::RuntimePlatform::IPhonePlayer;
}

// "__BottomCanvas__" with its overlay canvas and raycaster, and the black "__Img__" along the bottom.
engine::RectTransform* CreateBottomPanel() {
    engine::GameObject* canvasObject = engine::GameObject::Create("__BottomCanvas__");
    canvasObject->transform().SetLocalPosition({0, 0, 0});
    canvasObject->transform().SetLocalScale({1, 1, 1});
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = 9999;
    canvasObject->AddComponent<engine::GraphicRaycaster>();
    engine::GameObject* image = engine::GameObject::Create("__Img__", engine::RectTransform::StaticType());
    auto* rect = image->GetComponent<engine::RectTransform>();
    rect->SetParent(&canvasObject->transform(), false);
    rect->SetLocalPosition({0, 0, 0});
    rect->SetLocalScale({1, 1, 1});
    image->AddComponent<engine::Image>()->SetColor(engine::Color(0, 0, 0, 1));
    // Anchored and pivoted on the bottom edge, so the height set later by ApplyMatrix grows the
    // strip upwards from the screen's lower border.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 0});
    rect->SetPivot({0.5f, 0});
    rect->SetAnchoredPosition({0, 0});
    rect->SetOffsetMin({0, 0});
    return rect;
}

} // namespace

void CameraBannerAdjust::Start() {
    // debug counts only if set before Start: after this early return m_Camera stays empty and
    // Update does nothing.
    if (!debug && !IsMobilePlatform())
        return;
    m_Camera = engine::Handle<engine::Camera>(GetComponent<engine::Camera>());
    _instances.emplace_back(this);
}

void CameraBannerAdjust::Update() {
    if (!m_Camera)
        return;
    PluginManager* manager = PluginManager::Instance();
    if (manager->CheckAdIsShowed(kBanner)) {
        // 1 doubles as the mark for "not computed yet". A banner height of 150 on a 1500-pixel
        // screen without a notch gives 1 - 150 / 1500 = 0.9, kept until the banner goes; a height
        // of 0 there leaves 1, so the size is asked for again next frame.
        if (m_HeightScale == 1.0f) { // computed once per banner appearance
            float h = manager->adsPlugin()->GetBannerSize().second;
            float screenHeight = float(engine::Device::ScreenHeight());
            m_HeightScale = manager->internalSDk()->hasNotch() ? 1.0f - (h + 34.0f) / screenHeight
                                                               : 1.0f - h / screenHeight;
        }
    } else {
        m_HeightScale = 1.0f;
    }
    if (m_CurrHeightScale != m_HeightScale) {
        // The clamp keeps a long frame from overshooting. From 1 towards 0.9, a 0.02 s frame gives
        // t = 0.06 and a new value of 0.994.
        float t = std::clamp(engine::Time::DeltaTime() * 3.0f, 0.0f, 1.0f);
        m_CurrHeightScale = m_CurrHeightScale + (m_HeightScale - m_CurrHeightScale) * t;
        ApplyMatrix();
    }
}

void CameraBannerAdjust::ApplyMatrix() {
    engine::Camera* camera = m_Camera.Get();
    // Start from the camera's own projection each time; scaling the previous result would compound
    // the squeeze.
    camera->ResetProjectionMatrix();
    engine::Matrix4x4 projection = camera->ProjectionMatrix();
    float s = m_CurrHeightScale;
    m_OffsetY = 1.0f - s;
    // With s = 0.9 and a centred orthographic view, the top edge stays at 0.9 + 0.1 = 1 and the
    // bottom edge moves from -1 to -0.9 + 0.1 = -0.8, which frees the lowest tenth of the screen
    // for the panel.
    projection.m[1 * 4 + 1] *= s;        // row 1, column 1: the vertical scale
    projection.m[3 * 4 + 1] += 1.0f - s; // row 1, column 3: the vertical translation
    camera->SetProjectionMatrix(projection);
    if (!_Bottom)
        _Bottom = engine::Handle<engine::RectTransform>(CreateBottomPanel());
    _Bottom->SetSizeDelta(
        {float(engine::Device::ScreenWidth()), m_OffsetY * float(engine::Device::ScreenHeight())});
}

void CameraBannerAdjust::OnDestroy() {
    std::erase_if(_instances, [this](const engine::Handle<CameraBannerAdjust>& h) {
        return !h.IsAlive() || h.Get() == this;
    });
}

namespace {

void SetPanelActive(bool active) {
    if (engine::RectTransform* panel = CameraBannerAdjust::BottomPanel())
        if (engine::Transform* parent = panel->Parent())
            parent->gameObject().SetActive(active);
}

} // namespace

void CameraBannerAdjust::Enable() {
    SetPanelActive(true);
    for (const auto& handle : _instances)
        if (CameraBannerAdjust* c = handle.Get(); c && c->m_Camera) {
            c->SetEnabled(true);
            c->ApplyMatrix();
        }
}

// The eased fractions are kept, so Enable resumes at the squeeze last reached.
void CameraBannerAdjust::Disable() {
    for (const auto& handle : _instances)
        if (CameraBannerAdjust* c = handle.Get(); c && c->m_Camera) {
            c->SetEnabled(false);
            c->m_Camera->ResetProjectionMatrix();
        }
    SetPanelActive(false);
}

} // namespace shell
