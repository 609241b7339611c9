// Canvases: scale factors of the canvas scaler, the layout of screen-space root canvases (overlay
// and camera), nested canvases, and canvas groups combining down the hierarchy.
#include "UiTest.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransformUtility.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Checks the numbers behind canvas layout without looking at pixels: scale factors, rectangle
// sizes, world corners, render modes and the combined state of canvas groups. The scaler and group
// tests call their functions directly and need no frame, since the answers come from the
// components' current fields. The tests of root canvases run Frame first, because that is when a
// root takes its size, scale and position from the screen or camera. Expected values are computed
// in the tests from the reference resolution of 720 x 1280 or from the camera's view.
class CanvasTest : public uitest::UiTest {};

TEST_F(CanvasTest, ScalerFactorsForEachMode) {
    using Mode = CanvasScaler::ScaleMode;
    using Match = CanvasScaler::ScreenMatchMode;
    struct Case {
        Mode mode;
        Match match;
        float matchWidthOrHeight;
        Vector2 screen;
        float expected;
    };
    // The screen over the 720 x 1280 reference gives 1080 / 720 = 1.5 for the width and 2160 /
    // 1280 = 1.6875 for the height. Match 0 takes the width, 1 the height, and 0.5 the geometric
    // mean, about 1.591. Expand takes the smaller ratio and Shrink the larger. An empty screen
    // gives 1, not 0, so sizes can still be divided by the factor.
    const Case cases[] = {
        {Mode::ConstantPixelSize,
         Match::MatchWidthOrHeight,
         0,
         {1080, 1920},
         2.0f}, // the scaler's own factor
        {Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, {1080, 1920}, 1.5f},
        {Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1, {1080, 1920}, 1.5f},
        {Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, {1080, 2160}, 1.5f},
        {Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1, {1080, 2160}, 1.6875f},
        {Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, {1080, 2160}, std::sqrt(1.5f * 1.6875f)},
        {Mode::ScaleWithScreenSize, Match::Expand, 0, {1080, 2160}, 1.5f},
        {Mode::ScaleWithScreenSize, Match::Shrink, 0, {1080, 2160}, 1.6875f},
        {Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, {0, 0}, 1.0f},
    };
    // Has no canvas beside it: ScaleFactorFor works from the scaler's fields and the size passed
    // in.
    auto* scaler = GameObject::Create("scaler")->AddComponent<CanvasScaler>();
    // Used by the constant pixel size case; the modes that scale with the screen ignore it, or
    // they would expect twice as much.
    scaler->scaleFactor = 2.0f;
    scaler->referenceResolution = {720, 1280};
    for (const Case& c : cases) {
        scaler->uiScaleMode = c.mode;
        scaler->screenMatchMode = c.match;
        scaler->matchWidthOrHeight = c.matchWidthOrHeight;
        EXPECT_NEAR(scaler->ScaleFactorFor(c.screen), c.expected, 1e-5f)
            << int(c.mode) << "/" << int(c.match) << " at " << c.screen.x << "x" << c.screen.y;
    }
    scaler->uiScaleMode = Mode::ConstantPhysicalSize;
    // 144 pixels per inch over 72 points per inch gives 2. In millimetres it is 144 / 25.4, about
    // 5.67 pixels for each. The screen size passed in does not matter in this mode.
    Device::SetDpi(144);
    EXPECT_FLOAT_EQ(scaler->ScaleFactorFor({720, 1280}), 2.0f) << "points: 72 per inch";
    scaler->physicalUnit = CanvasScaler::Unit::Millimeters;
    EXPECT_NEAR(scaler->ScaleFactorFor({720, 1280}), 144.0f / 25.4f, 1e-4f);
}

TEST_F(CanvasTest, OverlayRootCoversTheScreenAtTheScaleFactor) {
    Device::SetScreenSize(1080, 2160);
    Canvas* canvas = MakeCanvas("canvas");
    auto* scaler = canvas->gameObject().AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {720, 1280};
    scaler->matchWidthOrHeight = 0.5f;
    // Anchored to the top right with its centre 50 units in and 100 units of size, so its outer
    // corner meets the corner of the screen at whatever scale.
    GameObject* corner = MakeUi("corner", &canvas->gameObject(), {1, 1}, {1, 1}, {-50, -50}, {100, 100});
    Frame();

    const float scale = std::sqrt(1.5f * 1.6875f);
    RectTransform& root = Rt(&canvas->gameObject());
    EXPECT_NEAR(canvas->ScaleFactor(), scale, 1e-5f);
    // The root is measured in canvas units: 1080 / 1.591 is about 679. Times the scale this is the
    // screen again.
    EXPECT_NEAR(root.SizeDelta().x, 1080 / scale, 1e-3f);
    EXPECT_NEAR(root.SizeDelta().y, 2160 / scale, 1e-3f);
    // The root sits at the middle of the screen, half of 1080 x 2160.
    EXPECT_EQ(root.Position(), Vector3(540, 1080, 0));
    Vector3 corners[4];
    Rt(corner).GetWorldCorners(corners);
    // Index 2 is the top right corner and index 0 the bottom left. The left edge is 100 units,
    // about 159 pixels, further in.
    EXPECT_NEAR(corners[2].x, 1080, 1e-3f) << "world space of an overlay is screen pixels";
    EXPECT_NEAR(corners[2].y, 2160, 1e-3f);
    EXPECT_NEAR(corners[0].x, 1080 - 100 * scale, 1e-3f);

    Device::SetScreenSize(720, 1280); // the layout follows the screen on the next frame
    Frame();
    EXPECT_NEAR(canvas->ScaleFactor(), 1.0f, 1e-5f) << "the reference resolution itself";
    Rt(corner).GetWorldCorners(corners);
    EXPECT_NEAR(corners[2].x, 720, 1e-3f);
    EXPECT_EQ(canvas->EventCamera(), nullptr);
}

TEST_F(CanvasTest, CameraCanvasFillsItsCameraAtThePlaneDistance) {
    GameObject* camGo = GameObject::Create("camera");
    auto* camera = camGo->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
    camGo->transform().SetPosition({3, 0, -10});
    Canvas* canvas = MakeCanvas("canvas");
    // With no size its position is the canvas's top right corner itself, which must project onto
    // the top right of the 720 x 1280 screen.
    GameObject* corner = MakeUi("corner", &canvas->gameObject(), {1, 1}, {1, 1}, {0, 0}, {0, 0});
    EXPECT_EQ(canvas->EffectiveRenderMode(), RenderMode::ScreenSpaceOverlay);
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    // Until a camera is set the canvas behaves as an overlay, although the field already says
    // otherwise.
    EXPECT_EQ(canvas->EffectiveRenderMode(), RenderMode::ScreenSpaceOverlay) << "no camera yet";
    canvas->worldCamera = camera;
    canvas->planeDistance = 10;
    Frame();
    EXPECT_EQ(canvas->EffectiveRenderMode(), RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(canvas->EventCamera(), camera);
    // 10 in front of a camera at z = -10 is z = 0, and x = 3 follows the camera.
    EXPECT_EQ(canvas->transform().Position(), Vector3(3, 0, 0));
    Vector2 screen = RectTransformUtility::WorldToScreenPoint(camera, corner->transform().Position());
    EXPECT_NEAR(screen.x, 720, 1e-2f);
    EXPECT_NEAR(screen.y, 1280, 1e-2f);
    Bounds bounds;
    EXPECT_TRUE(canvas->GetWorldBounds(bounds)) << "drawn by its camera";
    // The canvas fills the view, whose height is twice the orthographic size of 5.
    EXPECT_NEAR(bounds.Size().y, 10, 1e-4f);
}

TEST_F(CanvasTest, NestedCanvasesShareTheRootUnlessTheyOverrideSorting) {
    Canvas* root = MakeCanvas("root");
    root->SetScaleFactor(2);
    GameObject* panel = MakeUi("panel", &root->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* nested = panel->AddComponent<Canvas>();
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_EQ(nested->RootCanvas(), root);
    // Without its own sorting a nested canvas is batched with the root, and it takes over the
    // root's scale of 2 in either case.
    EXPECT_EQ(nested->BatchCanvas(), root);
    EXPECT_FLOAT_EQ(nested->ScaleFactor(), 2);
    nested->overrideSorting = true;
    // Sorting on its own means it can no longer share the root's batch.
    EXPECT_EQ(nested->BatchCanvas(), nested);
    Bounds bounds;
    EXPECT_FALSE(nested->GetWorldBounds(bounds)) << "overlays are not drawn by cameras";
    nested->SetEnabled(false);
    EXPECT_TRUE(root->IsRootCanvas());
}

TEST_F(CanvasTest, CanvasGroupsCombineDownTheHierarchy) {
    GameObject* outer = MakeUi("outer", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    GameObject* inner = MakeUi("inner", outer, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    GameObject* leaf = MakeUi("leaf", inner, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* a = outer->AddComponent<CanvasGroup>();
    auto* b = inner->AddComponent<CanvasGroup>();
    a->alpha = 0.5f;
    b->alpha = 0.4f;
    a->blocksRaycasts = false;
    b->interactable = false;
    // Alphas multiply, 0.5 x 0.4 = 0.2, while one false flag on the way up is enough to switch
    // interaction or raycasts off for the leaf.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(*leaf), 0.2f);
    EXPECT_FALSE(CanvasGroup::InteractableAt(*leaf));
    EXPECT_FALSE(CanvasGroup::BlocksRaycastsAt(*leaf)) << "an outer group decides for the subtree";
    // The inner group's flag applies from its own object downwards and does not reach its parent.
    EXPECT_TRUE(CanvasGroup::InteractableAt(*outer));

    // The search up the hierarchy ends at this group, so the outer alpha and the outer raycast
    // flag drop out and 0.4 and true are left.
    b->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(*leaf), 0.4f);
    EXPECT_TRUE(CanvasGroup::BlocksRaycastsAt(*leaf));
    // Its ignoreParentGroups goes with it, so the outer group counts again: alpha 0.5, and
    // interactable because the false flag was the inner one's.
    b->SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(*leaf), 0.5f) << "a disabled group does not count";
    EXPECT_TRUE(CanvasGroup::InteractableAt(*leaf));
}

} // namespace
