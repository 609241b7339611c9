// Canvases reaching the screen: overlays in sorting order over the cameras' image, a camera canvas
// drawn by its camera, a world-space canvas seen by a camera, and a mesh, material and texture handed
// straight to a canvas renderer.
#include "UiTest.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Draws frames on a 100 x 100 screen and reads single pixels of the framebuffer to see which
// canvas, camera or mesh ended up on top. The constructor sets the screen size before a test
// builds its scene; the test then makes cameras and UI objects, runs Frame and compares pixels.
// Later changes to sorting, alpha, culling or cameras show up in the next frame, so another Frame
// comes between a change and its check. Positions are chosen so that one unit covers one pixel.
class CanvasDrawTest : public uitest::UiTest {
protected:
    CanvasDrawTest() { Device::SetScreenSize(100, 100); }

    // Reads the framebuffer as the last Frame left it. y counts upwards: a point 20 units above
    // the camera's centre is found at y = 70.
    Color32 Pixel(int x, int y) {
        RenderSurface& screen = RenderSystem::Current().Framebuffer();
        return UnpackRGBA(screen.ReadPixel(x, y));
    }
    Camera* MakeCamera(Color clear, float depth = 0) {
        GameObject* go = GameObject::Create("camera");
        go->transform().SetPosition({0, 0, -10});
        auto* camera = go->AddComponent<Camera>();
        // An orthographic size of 50 is half the view's height, so the view is 100 units high on
        // 100 pixels. World (0, 0) lands on pixel (50, 50) and one unit is one pixel.
        camera->orthographic = true;
        camera->orthographicSize = 50;
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = clear;
        // A camera with a higher depth draws later, over what the earlier ones left.
        camera->depth = depth;
        return camera;
    }
    static constexpr Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255},
        kGrey{128, 128, 128, 255};
};

TEST_F(CanvasDrawTest, OverlaysDrawOverCamerasInSortingOrder) {
    MakeCamera(Color::Gray());
    Canvas* high = MakeCanvas("high", 1);
    // Red covers x from 40 to 60 and blue, below, from 35 to 55. Pixel 50 lies in both and shows
    // the order; pixel 37 lies in blue alone.
    MakeImage("red", &high->gameObject(), {50, 50}, {20, 20}, Color::Red());
    Canvas* low = MakeCanvas("low", 0);
    MakeImage("blue", &low->gameObject(), {45, 50}, {20, 20}, Color::Blue());
    Frame();
    EXPECT_EQ(Pixel(50, 50), kRed) << "sorting order 1 over 0, whatever the creation order";
    EXPECT_EQ(Pixel(37, 50), kBlue);
    EXPECT_EQ(Pixel(5, 5), kGrey) << "the camera's image below";
    // Puts this canvas under the one with order 0, so the overlap changes from red to blue.
    high->sortingOrder = -1;
    Frame();
    EXPECT_EQ(Pixel(50, 50), kBlue);
}

TEST_F(CanvasDrawTest, NestedCanvasGroupsMultiplyTheAlphaThatIsDrawn) {
    MakeCamera(Color::Black());
    Canvas* canvas = MakeCanvas("canvas");
    GameObject* outer = MakeUi("outer", &canvas->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    GameObject* inner = MakeUi("inner", outer, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    MakeImage("white", inner, {50, 50}, {20, 20});
    // White is 255, so 255 x 0.5 x 0.4 = 51. The checks allow a difference of 1 for rounding.
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.4f;
    Frame();
    EXPECT_NEAR(Pixel(50, 50).r, 51, 1) << "white at 0.5 x 0.4 over black";
    // Drops the outer factor: 255 x 0.4 = 102.
    innerGroup->ignoreParentGroups = true;
    Frame();
    EXPECT_NEAR(Pixel(50, 50).r, 102, 1) << "an inner group that ignores its parents draws at its own 0.4";
}

TEST_F(CanvasDrawTest, CameraAndWorldCanvasesDrawThroughCameras) {
    Camera* camera = MakeCamera(Color::Gray());
    Canvas* cameraCanvas = MakeCanvas("cameraCanvas");
    cameraCanvas->renderMode = RenderMode::ScreenSpaceCamera;
    cameraCanvas->worldCamera = camera;
    // The plane lies 5 in front of the camera at z = -10, so at z = -5.
    cameraCanvas->planeDistance = 5;
    MakeImage("red", &cameraCanvas->gameObject(), {20, 20}, {20, 20}, Color::Red());

    Canvas* worldCanvas = MakeCanvas("worldCanvas");
    worldCanvas->renderMode = RenderMode::WorldSpace;
    // A world-space canvas does not take its size from the screen, so it is set here. 20 x 20
    // units around (20, 20) cover the pixels from 60 to 80 both ways.
    Rt(&worldCanvas->gameObject()).SetSizeDelta({20, 20});
    worldCanvas->transform().SetPosition({20, 20, 0}); // screen (70, 70) through the camera
    // Anchored to the corners with no extra size, the image fills its canvas.
    MakeUi("green", &worldCanvas->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0})
        ->AddComponent<Image>()
        ->SetColor(Color::Green());
    Frame();
    EXPECT_EQ(Pixel(20, 20), kRed);
    EXPECT_EQ(Pixel(70, 70), kGreen);
    EXPECT_EQ(Pixel(50, 50), kGrey);

    // The camera canvas is drawn by its own camera only: a second camera that clears the screen
    // after the first shows the world canvas but not the camera canvas.
    MakeCamera(Color::Blue(), 1);
    Frame();
    EXPECT_EQ(Pixel(20, 20), kBlue);
    EXPECT_EQ(Pixel(70, 70), kGreen);
}

TEST_F(CanvasDrawTest, CanvasRendererDrawsAMeshHandedToIt) {
    Canvas* canvas = MakeCanvas("canvas");
    GameObject* go = MakeUi("custom", &canvas->gameObject(), {0, 0}, {0, 0}, {50, 50}, {0, 0});
    auto* renderer = go->AddComponent<CanvasRenderer>();
    auto* mesh = world->Create<Mesh>();
    // The vertices are relative to the object at (50, 50), so the mesh covers x from 30 to 70 and
    // y from 40 to 60. The pixel at y = 65 checked below is outside it.
    mesh->SetVertices({{-20, -10, 0}, {-20, 10, 0}, {20, 10, 0}, {20, -10, 0}});
    mesh->SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->SetTriangles({0, 1, 2, 2, 3, 0});
    auto* texture = world->Create<Texture2D>(2, 1, TextureFormat::RGBA32, false);
    texture->SetPixel(0, 0, Color::Red());
    texture->SetPixel(1, 0, Color::White());
    texture->Apply();
    // Point filtering splits the two texels sharply at the middle: pixel 40 has u = 0.25 and reads
    // red, pixel 60 has u = 0.75 and reads white.
    texture->filterMode = FilterMode::Point;
    auto* material = world->Create<Material>("UI/Default");
    material->SetColor("_Color", Color::Green());
    renderer->SetMesh(*mesh);
    renderer->SetMaterial(material, texture);
    Frame();
    // Texel and material colour are multiplied per channel: (1, 0, 0) x (0, 1, 0) is black, while
    // white keeps the green.
    EXPECT_EQ(Pixel(40, 50), Color32(0, 0, 0, 255)) << "red texel times the green material colour";
    EXPECT_EQ(Pixel(60, 50), kGreen);
    EXPECT_EQ(Pixel(50, 65), Color32(0, 0, 0, 255)) << "outside the mesh: the cleared screen";

    renderer->SetAlpha(0.5f);
    Frame();
    Color32 faded = Pixel(60, 50);
    // Half of 255 over black gives 128. The pixel's own alpha is left out of the comparison by
    // putting 255 in its place.
    EXPECT_EQ(Color32(faded.r, faded.g, faded.b, 255), Color32(0, 128, 0, 255))
        << "the renderer's alpha fades it";
    // A culled renderer draws nothing, so the pixel falls back to the cleared screen.
    renderer->cull = true;
    Frame();
    EXPECT_EQ(Pixel(60, 50), Color32(0, 0, 0, 255));
}

} // namespace
