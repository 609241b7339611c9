// The banner-aware camera on the simulated device: a 150 px banner on a 1080 px high screen sets the
// target once per appearance, the current fraction eases toward it at 3 x frame time, the projection
// and the shared black panel follow, and the banner's close eases everything back.
#include "platform/CameraBannerAdjust.h"

#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "platform/AdsManagerScript.h"
#include "platform/PluginManager.h"
#include "tests/platform/FakeSdk.h"
#include "tests/platform/SimulatedDevice.h"

namespace {

using shell::CameraBannerAdjust;

class CameraBannerAdjustTest : public shelltest::SimulatedDeviceTest {
protected:
    CameraBannerAdjust* AddCamera(const char* name, bool debug = false) {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* camera = go->AddComponent<engine::Camera>();
        camera->orthographic = true;
        auto* adjust = go->AddComponent<CameraBannerAdjust>();
        adjust->debug = debug;
        return adjust;
    }
    void Banner(const char* message) {
        world->PostMessage("[PluginManager]", message, R"({"ad_type":2720})");
        Frame(0.1);
    }
};

TEST_F(CameraBannerAdjustTest, ASimulatedBannerSqueezesThePictureAndGrowsThePanel) {
    ASSERT_TRUE(
        StartDevice({{"ads", {{"banner", {{"available", true}, {"height", 150}, {"width", 1920}}}}}}));
    engine::Device::SetScreenSize(1920, 1080);
    shell::PluginManager* manager = shell::PluginManager::Instance();
    CameraBannerAdjust* adjust = AddCamera("Main Camera");
    Frame();
    engine::Matrix4x4 own = adjust->cam()->ProjectionMatrix();
    ASSERT_TRUE(manager->adsPlugin()->ShowAd(2720)); // the simulator answers "OnAdsExpanded"
    Frame(0.1);
    ASSERT_TRUE(manager->CheckAdIsShowed(2720));
    const float target = 1.0f - 150.0f / 1080.0f;
    EXPECT_FLOAT_EQ(adjust->HeightScale(), target);
    // The first eased step: (target - 1) x min(1, 3 x 0.1).
    float eased = adjust->CurrentHeightScale();
    EXPECT_NEAR(eased, 1.0f + (target - 1.0f) * 0.3f, 1e-5);
    Frame(0.1);
    EXPECT_NEAR(adjust->CurrentHeightScale(), eased + (target - eased) * 0.3f, 1e-5);
    eased = adjust->CurrentHeightScale();
    engine::Matrix4x4 squeezed = adjust->cam()->ProjectionMatrix();
    EXPECT_NEAR(squeezed.m[5], own.m[5] * eased, 1e-5);
    EXPECT_NEAR(squeezed.m[13], own.m[13] + 1.0f - eased, 1e-5);
    ASSERT_NE(CameraBannerAdjust::BottomPanel(), nullptr);
    EXPECT_EQ(CameraBannerAdjust::BottomPanel()->Parent()->gameObject().Name(), "__BottomCanvas__");
    EXPECT_NEAR(CameraBannerAdjust::BottomPanel()->SizeDelta().y, (1.0f - eased) * 1080.0f, 1e-3);
    Frames(60, 0.1);
    EXPECT_NEAR(CameraBannerAdjust::BottomPanel()->SizeDelta().y, 150.0f, 0.5f);
    EXPECT_EQ(CameraBannerAdjust::BottomPanel()->SizeDelta().x, 1920.0f);

    manager->adsPlugin()->RemoveAd(2720); // "OnAdsCollapsed"
    Frames(60, 0.1);
    EXPECT_EQ(adjust->HeightScale(), 1.0f);
    EXPECT_NEAR(CameraBannerAdjust::BottomPanel()->SizeDelta().y, 0.0f, 0.5f);
}

TEST_F(CameraBannerAdjustTest, OffADeviceWithoutDebugNothingHappens) {
    CameraBannerAdjust* adjust = AddCamera("Main Camera");
    Frame();
    EXPECT_EQ(adjust->cam(), nullptr);
    world->PostMessage("[PluginManager]", "OnAdsExpanded", R"({"ad_type":2720})");
    shell::PluginManager::Instance();
    Frames(5);
    EXPECT_EQ(adjust->CurrentHeightScale(), 1.0f);
}

TEST_F(CameraBannerAdjustTest, TheRegistryKeepsTheLivingComponents) {
    CameraBannerAdjust* first = AddCamera("one", true);
    CameraBannerAdjust* second = AddCamera("two", true);
    Frame();
    ASSERT_EQ(CameraBannerAdjust::Instances().size(), 2u);
    engine::DestroyImmediate(&first->gameObject());
    ASSERT_EQ(CameraBannerAdjust::Instances().size(), 1u);
    EXPECT_EQ(CameraBannerAdjust::Instances()[0].Get(), second);
    CameraBannerAdjust::Disable();
    EXPECT_FALSE(second->Enabled());
    CameraBannerAdjust::Enable();
    EXPECT_TRUE(second->Enabled());
    engine::DestroyImmediate(&second->gameObject());
    EXPECT_TRUE(CameraBannerAdjust::Instances().empty());
}

TEST_F(CameraBannerAdjustTest, TheTargetIsComputedOncePerBannerAppearance) {
    shelltest::ScopedFakeSdk sdk;
    sdk->ints["getAdBannerHeight"] = 150;
    engine::Device::SetScreenSize(1920, 1080);
    shell::PluginManager::Instance();
    CameraBannerAdjust* adjust = AddCamera("Main Camera");
    Frame();
    Banner("OnAdsExpanded");
    Frames(3, 0.1);
    EXPECT_FLOAT_EQ(adjust->HeightScale(), 1.0f - 150.0f / 1080.0f);
    EXPECT_EQ(sdk->Count("getAdBannerHeight(2720)"), 1);
    // A new height while the banner stays up is not looked at; the next appearance takes it.
    sdk->ints["getAdBannerHeight"] = 300;
    Frames(3, 0.1);
    EXPECT_FLOAT_EQ(adjust->HeightScale(), 1.0f - 150.0f / 1080.0f);
    Banner("OnAdsCollapsed");
    EXPECT_EQ(adjust->HeightScale(), 1.0f);
    Banner("OnAdsExpanded");
    EXPECT_FLOAT_EQ(adjust->HeightScale(), 1.0f - 300.0f / 1080.0f);
    // A banner of height 0 gives the target 1, so it is asked again every frame.
    Banner("OnAdsCollapsed");
    sdk->ints["getAdBannerHeight"] = 0;
    sdk->calls.clear();
    Banner("OnAdsExpanded");
    Frames(2, 0.1);
    EXPECT_EQ(adjust->HeightScale(), 1.0f);
    EXPECT_EQ(sdk->Count("getAdBannerHeight(2720)"), 3);
}

TEST_F(CameraBannerAdjustTest, OffADeviceWithDebugANotchAddsItsStripAndDisableGivesTheProjectionBack) {
    engine::Device::SetScreenSize(2400, 1080); // one side more than twice the other: a notch
    CameraBannerAdjust* adjust = AddCamera("Main Camera", true);
    Frame();
    engine::Matrix4x4 own = adjust->cam()->ProjectionMatrix();
    shell::PluginManager::Instance();
    Banner("OnAdsExpanded"); // off a device the banner reports height 0
    EXPECT_FLOAT_EQ(adjust->HeightScale(), 1.0f - 34.0f / 1080.0f);
    Frames(3, 0.1);
    ASSERT_NE(adjust->cam()->ProjectionMatrix().m[5], own.m[5]);
    engine::GameObject& panel = CameraBannerAdjust::BottomPanel()->Parent()->gameObject();

    CameraBannerAdjust::Disable();
    EXPECT_FALSE(adjust->Enabled());
    EXPECT_FALSE(panel.ActiveSelf());
    for (int i : {5, 13})
        EXPECT_EQ(adjust->cam()->ProjectionMatrix().m[i], own.m[i]) << i;
    CameraBannerAdjust::Enable();
    EXPECT_TRUE(adjust->Enabled());
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_NEAR(adjust->cam()->ProjectionMatrix().m[5], own.m[5] * adjust->CurrentHeightScale(), 1e-6);

    // A side ratio of exactly 2 is no notch: with a banner of height 0 the target is 1.
    engine::Device::SetScreenSize(2160, 1080);
    Banner("OnAdsCollapsed");
    Banner("OnAdsExpanded");
    EXPECT_EQ(adjust->HeightScale(), 1.0f);

    // With no registered component the two only hide and show the panel.
    engine::DestroyImmediate(&adjust->gameObject());
    ASSERT_TRUE(CameraBannerAdjust::Instances().empty());
    CameraBannerAdjust::Disable();
    EXPECT_FALSE(panel.ActiveSelf());
    CameraBannerAdjust::Enable();
    EXPECT_TRUE(panel.ActiveSelf());
}

} // namespace
