// The Render phase: cameras by depth into their targets, the callbacks of cameras and renderers in
// order, visibility and culling masks, image effects through OnRenderImage, cameras rendered from
// inside another camera's callbacks, overlay renderers, and screenshots.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Skybox.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace engine;

namespace shelltest {
namespace {

// Runs whole frames on a 20x10 screen and checks them in two ways: by the order in which handlers
// on plain Behaviour components receive engine messages, and by pixels read back from the screen
// or a target. The helpers build cameras and sprites on one scale, so the pixel columns a sprite
// covers follow from its x position. Cameras sit at z = -10 and sprites at z = 0, in front of
// them. A test sets up its objects and handlers first, then calls Frame(), and only then reads
// messages or pixels. Some handlers render or destroy objects themselves, which tests the render
// loop while it is running.
class RenderPhaseTest : public RenderTest {
protected:
    // Runs after the base constructor, so this size replaces its 64x64. The aspect of 2 makes a
    // full-screen camera see 0.2 by 0.1 world units, x from -0.1 to 0.1.
    RenderPhaseTest() { Device::SetScreenSize(20, 10); }

    Camera* AddCamera(Color background, float depth = 0) {
        GameObject* go = GameObject::Create("Camera");
        go->transform().SetPosition({0, 0, -10});
        Camera* c = go->AddComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = 0.05f; // 100 pixels per unit on the 10-pixel-high screen
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = background;
        c->depth = depth;
        return c;
    }
    // A 10x10 opaque sprite centred at x (world units).
    SpriteRenderer* AddSprite(float x, Color color) {
        static Texture2D* white = nullptr;
        // One cell is as large as the texture, so both cell indices are 0 everywhere and the whole
        // texture gets the first colour.
        white = Checker(10, 10, 10, Color::White(), Color::White());
        GameObject* go = GameObject::Create("Sprite");
        go->transform().SetPosition({x, 0, 0});
        auto* r = go->AddComponent<SpriteRenderer>();
        // The pivot is the middle of the rectangle, so the object's position is the sprite's
        // centre. At x = 0 the sprite covers screen columns 5 to 14.
        r->sprite = Sprite::Create(white, Rect(0, 0, 10, 10), {0.5f, 0.5f});
        r->color = color;
        return r;
    }
    // Records the messages an object receives.
    void Record(GameObject* go, std::vector<std::string>& into, std::initializer_list<const char*> names) {
        // The handlers keep a reference to the vector and pointers to the object and the name, so
        // all three must still exist when a message arrives. The names passed in are string
        // literals, which last as long as the program.
        auto* recorder = go->AddComponent<Behaviour>();
        for (const char* name : names)
            recorder->RegisterMessageHandler(
                name, [&into, name, go](const std::any&) { into.push_back(go->Name() + "." + name); });
    }
};

TEST_F(RenderPhaseTest, CallbacksArriveInRenderingOrder) {
    Camera* camera = AddCamera(Color::Black());
    camera->gameObject().SetName("cam");
    SpriteRenderer* sprite = AddSprite(0, Color::White());
    sprite->gameObject().SetName("sprite");
    std::vector<std::string> calls;
    Record(&camera->gameObject(), calls, {"OnPreCull", "OnPreRender", "OnPostRender"});
    Record(&sprite->gameObject(), calls,
           {"OnWillRenderObject", "OnRenderObject", "OnBecameVisible", "OnBecameInvisible"});
    Frame();
    // OnWillRenderObject comes before OnPreRender, while the sprite can still react before drawing
    // starts. OnBecameVisible comes last, after the camera has finished.
    EXPECT_EQ(calls, (std::vector<std::string>{"cam.OnPreCull", "sprite.OnWillRenderObject",
                                               "cam.OnPreRender", "sprite.OnRenderObject", "cam.OnPostRender",
                                               "sprite.OnBecameVisible"}));
    calls.clear();
    sprite->transform().SetPosition({5, 0, 0}); // out of view
    Frame();
    // The view ends at x = 0.1, so a sprite at 5 is culled and gets neither of its two render
    // messages. The camera's own callbacks still arrive.
    EXPECT_EQ(calls, (std::vector<std::string>{"cam.OnPreCull", "cam.OnPreRender", "cam.OnPostRender",
                                               "sprite.OnBecameInvisible"}));
    calls.clear();
    sprite->transform().SetPosition({0, 0, 0});
    sprite->gameObject().SetLayer(5);
    // Clears bit 5 and keeps all other layers. The sprite is back in view, so only the mask can
    // keep it from being rendered.
    camera->cullingMask = ~(1 << 5);
    Frame();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "sprite.OnWillRenderObject"), 0);
    // -1 has every bit set, so layer 5 is drawn again and the sprite is visible before it is
    // disabled below.
    camera->cullingMask = -1;
    Frame();
    EXPECT_TRUE(sprite->IsVisible());
    calls.clear();
    sprite->SetEnabled(false);
    // No frame runs between disabling and this check, so the message has to be sent by SetEnabled
    // itself.
    EXPECT_EQ(calls, (std::vector<std::string>{"sprite.OnBecameInvisible"}));
}

TEST_F(RenderPhaseTest, CamerasRenderByDepthIntoTheirTargets) {
    Camera* late = AddCamera(Color::Red(), 5);
    late->rect = Rect(0.5f, 0, 0.5f, 1);           // right half
    late->clearFlags = CameraClearFlags::Depth;    // keeps the early camera's colour
    // The depth of -1 puts this camera before the one at 5, although it was created later. Its
    // blue is what the depth-only clear must leave in place.
    AddCamera(Color::Blue(), -1)->cullingMask = 0; // clears, draws nothing
    Camera* offscreen = AddCamera(Color::Green(), 10);
    offscreen->targetTexture = MakeTarget(4, 4);
    AddSprite(0.05f, Color::White()); // the right half of the screen
    Frame();
    std::vector<uint32_t> screen = ReadBack(nullptr);
    EXPECT_EQ(At(screen, 20, 2, 5), Color32(0, 0, 255, 255));      // early camera, nothing drawn there
    EXPECT_EQ(At(screen, 20, 12, 5), Color32(0, 0, 255, 255));     // the late camera did not clear colour
    // The right half is 10x10 pixels, so this camera sees x from -0.05 to 0.05 across columns 10
    // to 19. The sprite spans 0 to 0.1 and therefore shows in columns 15 to 19: column 17 is
    // white, while column 12 looks at about x = -0.025 and stays blue.
    EXPECT_EQ(At(screen, 20, 17, 5), Color32(255, 255, 255, 255)); // its view (aspect 1) of the sprite
    // The 4x4 target also shows x from -0.05 to 0.05. Pixel (0, 0) looks at about x = -0.04, left
    // of the sprite, so it holds the clear colour here and in the checks below.
    EXPECT_EQ(At(ReadBack(offscreen->targetTexture.Get()), 4, 0, 0), Color32(0, 255, 0, 255));

    // A disabled camera renders only on request.
    offscreen->SetEnabled(false);
    // Changed only after the camera is disabled: if the next frame still rendered it, the target
    // would turn yellow instead of staying green.
    offscreen->backgroundColor = Color::Yellow();
    Frame();
    EXPECT_EQ(At(ReadBack(offscreen->targetTexture.Get()), 4, 0, 0), Color32(0, 255, 0, 255));
    offscreen->Render();
    // Color::Yellow() is not full yellow; its green is 235 and its blue 4.
    EXPECT_EQ(At(ReadBack(offscreen->targetTexture.Get()), 4, 0, 0), Color32(255, 235, 4, 255));

    // A skybox clear takes the colour of the camera's skybox material.
    offscreen->clearFlags = CameraClearFlags::Skybox;
    Material* sky = MakeMaterial("Unlit/VertexColor");
    // Magenta differs from the yellow background colour, so the check below can tell a skybox
    // clear from a solid one.
    sky->SetColor(Color(1, 0, 1, 1));
    offscreen->gameObject().AddComponent<Skybox>()->material = sky;
    offscreen->Render();
    EXPECT_EQ(At(ReadBack(offscreen->targetTexture.Get()), 4, 0, 0), Color32(255, 0, 255, 255));
}

TEST_F(RenderPhaseTest, OnRenderImageHandlersBlitTheCameraImage) {
    Camera* camera = AddCamera(Color::Black());
    AddSprite(0, Color::White());
    Material* darken = MakeMaterial("UI/Default");
    darken->SetColor(Color(0.5f, 0.5f, 0.5f, 1));
    int calls = 0;
    auto* effect = camera->gameObject().AddComponent<Behaviour>();
    effect->RegisterMessageHandler("OnRenderImage", [&](const std::any& payload) {
        // The payload must hold exactly a RenderImageArgs; with another type any_cast throws.
        auto args = std::any_cast<RenderImageArgs>(payload);
        EXPECT_NE(args.source, nullptr);
        EXPECT_EQ(args.destination, nullptr); // the screen
        ++calls;
        Graphics::Blit(args.source, args.destination, darken);
    });
    Frame();
    Frame();
    EXPECT_EQ(calls, 2);
    // White times 0.5 is 127.5, which rounds to 128. It is still 128 after two frames, not 64,
    // because each frame darkens a newly rendered image.
    EXPECT_EQ(At(ReadBack(nullptr), 20, 10, 5), Color32(128, 128, 128, 255));
    // Without the handler the image reaches the screen unchanged.
    DestroyImmediate(effect);
    Frame();
    Frame();
    // The count stays at 2 over two more frames, so the handler went away with its component.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(At(ReadBack(nullptr), 20, 10, 5), Color32(255, 255, 255, 255));
}

TEST_F(RenderPhaseTest, ACameraRenderedFromACallbackLeavesTheOuterCameraAlone) {
    Camera* outer = AddCamera(Color::Black());
    Camera* inner = AddCamera(Color::Green());
    inner->transform().SetPosition({10, 0, -10}); // sees nothing but its background
    // Disabled, so that Frame() skips it and only the explicit Render() calls below draw it.
    inner->SetEnabled(false);
    inner->targetTexture = MakeTarget(4, 4);
    SpriteRenderer* mirror = AddSprite(0, Color::White());
    auto* hook = mirror->gameObject().AddComponent<Behaviour>();
    bool inside = false;
    int renders = 0;
    hook->RegisterMessageHandler("OnWillRenderObject", [&](const std::any&) {
        // Stops recursion: a nested render that saw this sprite would send the same message again
        // and start another render.
        if (inside)
            return;
        inside = true;
        GL::SetInvertCulling(true);
        inner->Render();
        // Has to be reset before the handler returns, because the outer camera draws the sprite
        // after this message.
        GL::SetInvertCulling(false);
        ++renders;
        inside = false;
    });
    Frame();
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(At(ReadBack(inner->targetTexture.Get()), 4, 0, 0), Color32(0, 255, 0, 255));
    EXPECT_EQ(At(ReadBack(nullptr), 20, 10, 5), Color32(255, 255, 255, 255));
    // Column 1 lies left of the sprite's columns 5 to 14, so it shows the outer camera's black and
    // not the inner camera's green.
    EXPECT_EQ(At(ReadBack(nullptr), 20, 1, 5), Color32(0, 0, 0, 255));
    (void)outer;

    // The drawing state also survives a camera rendered in the middle of immediate-mode drawing.
    RenderTexture* canvas = MakeTarget(4, 4);
    RenderTexture::SetActive(canvas);
    // Two units span the four pixels of the canvas, so one unit is two pixels.
    GL::LoadPixelMatrix(0, 2, 0, 2);
    Material* opaque = MakeMaterial("Unlit/VertexColor");
    opaque->SetPass(0);
    // Placed between SetPass and Begin on purpose: target, matrix and pass are not set again
    // afterwards, so the quad comes out right only if the nested render restores them.
    inner->Render();
    EXPECT_EQ(RenderTexture::Active(), canvas);
    GL::Color(Color::Red());
    GL::Begin(GL::QUADS);
    GL::Vertex3(0, 0, 0), GL::Vertex3(1, 0, 0), GL::Vertex3(1, 1, 0), GL::Vertex3(0, 1, 0);
    GL::End();
    std::vector<uint32_t> pixels = ReadBack(canvas);
    EXPECT_EQ(At(pixels, 4, 1, 1), Color32(255, 0, 0, 255));
    // The quad from 0 to 1 covers pixels 0 and 1 on both axes. Pixel (2, 2) is just outside and
    // keeps the canvas's initial clear value.
    EXPECT_EQ(At(pixels, 4, 2, 2), Color32(0, 0, 0, 0));
}

TEST_F(RenderPhaseTest, CallbacksMayDestroyWhatIsBeingRendered) {
    Camera* withTarget = AddCamera(Color::Red());
    withTarget->targetTexture = MakeTarget(4, 4);
    auto* a = withTarget->gameObject().AddComponent<Behaviour>();
    // The target disappears while its camera is finishing, after drawing into it.
    a->RegisterMessageHandler("OnPostRender",
                              [&](const std::any&) { DestroyImmediate(withTarget->targetTexture.Get()); });
    Camera* doomed = AddCamera(Color::Green(), 1);
    auto* b = doomed->gameObject().AddComponent<Behaviour>();
    // Removes the camera after culling but before drawing, together with the Behaviour whose
    // handler is running.
    b->RegisterMessageHandler("OnPreRender",
                              [&](const std::any&) { DestroyImmediate(&doomed->gameObject()); });
    SpriteRenderer* sprite = AddSprite(0, Color::White());
    auto* c = sprite->gameObject().AddComponent<Behaviour>();
    // The sprite has already been chosen for drawing when it destroys itself, so the renderer must
    // cope with an entry that vanishes before its draw.
    c->RegisterMessageHandler("OnWillRenderObject",
                              [&](const std::any&) { DestroyImmediate(&sprite->gameObject()); });
    Frame();
    // The second frame starts with the sprite, the target and one camera already gone.
    Frame();
    EXPECT_EQ(GameObject::Find("Sprite"), nullptr);
    EXPECT_EQ(Camera::AllCameras().size(), 1u);
}

TEST_F(RenderPhaseTest, OverlayRenderersDrawAfterTheCamerasInOrder) {
    AddCamera(Color::Black());
    Material* opaque = MakeMaterial("Unlit/VertexColor");
    std::vector<int> order;
    auto fill = [&](Color c, float x) {
        // Sets screen pixels as units, so the quad covers ten columns from x and rows 0 to 9.
        GL::LoadPixelMatrix();
        opaque->SetPass(0);
        GL::Color(c);
        GL::Begin(GL::QUADS);
        GL::Vertex3(x, 0, 0), GL::Vertex3(x + 10, 0, 0), GL::Vertex3(x + 10, 10, 0), GL::Vertex3(x, 10, 0);
        GL::End();
    };
    RenderSystem& system = RenderSystem::Current();
    // Registered first but with the higher number, so the expected order can come only from the
    // numbers.
    int second = system.AddOverlayRenderer(10, [&] { order.push_back(10), fill(Color::Blue(), 5); });
    system.AddOverlayRenderer(-3, [&] { order.push_back(-3), fill(Color::Red(), 0); });
    Frame();
    EXPECT_EQ(order, (std::vector<int>{-3, 10}));
    std::vector<uint32_t> screen = ReadBack(nullptr);
    EXPECT_EQ(At(screen, 20, 2, 2), Color32(255, 0, 0, 255));
    // Red covers columns 0 to 9 and blue 5 to 14. Column 7 is in both, and the renderer that runs
    // later wins.
    EXPECT_EQ(At(screen, 20, 7, 2), Color32(0, 0, 255, 255));
    system.RemoveOverlayRenderer(second);
    Frame();
    // The list was not cleared, so the second frame adds just the -3 of the remaining renderer.
    EXPECT_EQ(order, (std::vector<int>{-3, 10, -3}));
}

TEST_F(RenderPhaseTest, ScreenshotsCaptureTheRenderedFrame) {
    AddCamera(Color(0, 0, 1, 1));
    AddSprite(0, Color::Red());
    std::string path = temp / "data/shot.png";
    ScreenCapture::CaptureScreenshot(path);
    EXPECT_FALSE(std::ifstream(path).good()); // written once the frame is rendered
    Frame();
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(DecodeImage(bytes, image, error)) << error;
    EXPECT_EQ(image.width, 20);
    EXPECT_EQ(image.height, 10);
    // ReadBack packs red into the lowest byte, so swapped red and blue channels in the file would
    // fail here.
    EXPECT_EQ(image.pixels, ReadBack(nullptr));

    Texture2D* shot = ScreenCapture::CaptureScreenshotAsTexture();
    EXPECT_EQ(Color32(shot->GetPixel(10, 5)), Color32(255, 0, 0, 255));
    EXPECT_EQ(Color32(shot->GetPixel(0, 0)), Color32(0, 0, 255, 255));
    // Half the screen size in each direction, so the sprite spans about columns 2.5 to 7.5. Full
    // red and full blue survive the 5-6-5 format exactly, since a channel of 31 expands to 255.
    RenderTexture* small = MakeTarget(10, 5, 0, RenderTextureFormat::RGB565);
    ScreenCapture::CaptureScreenshotIntoRenderTexture(small);
    EXPECT_EQ(At(ReadBack(small), 10, 5, 2), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(ReadBack(small), 10, 0, 2), Color32(0, 0, 255, 255));

    ScreenCapture::CaptureScreenshot("shot.png/inside.png"); // shot.png is a file
    // A failed write is logged when the frame is rendered, whereas the refused paths below are
    // logged during the call.
    Frame();
    EXPECT_EQ(log.Count(LogType::Error, "failed to write the screenshot"), 1);
    // The last path goes down one folder and up two, so it leaves the data folder although it does
    // not start with "..".
    for (const char* outside : {"../../x.png", "/tmp/x.png", "a/../../x.png"}) {
        ScreenCapture::CaptureScreenshot(outside);
        EXPECT_EQ(log.Count(LogType::Error, "CaptureScreenshot: refused: the path '" + std::string(outside) +
                                                "' leads outside the app's data and cache folders"),
                  1);
    }
    Frame();
}

} // namespace
} // namespace shelltest
