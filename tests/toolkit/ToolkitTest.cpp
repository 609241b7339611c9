// The toolkit tests' fixture.
#include "tests/toolkit/ToolkitTest.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/ToolkitTypes.h"

#include <cmath>

namespace shelltest {

using namespace engine;

// Registers the toolkit's types and fixes the screen at 200 x 200 before a test body runs, and
// resets the shared engine state when it ends. The helpers build scene pieces for the tests:
// textures are filled pixel by pixel and then applied, cameras and UI objects are assembled from
// components.
ToolkitTest::ToolkitTest() {
    shell::RegisterToolkitTypes();
    Device::SetScreenSize(200, 200);
}

// Sorting layers and the device are set through static calls rather than held by the fixture, so a
// test's changes would otherwise reach the next one.
ToolkitTest::~ToolkitTest() {
    SortingLayer::SetLayers({"Default"});
    Device::Reset();
}

Texture2D* ToolkitTest::SolidTexture(int w, int h, Color color) {
    auto* t = world->Create<Texture2D>(w, h, TextureFormat::RGBA32, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel(x, y, color);
    t->Apply();
    return t;
}

Texture2D* ToolkitTest::DiscTexture(int size, Color color) {
    auto* t = world->Create<Texture2D>(size, size, TextureFormat::RGBA32, false);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (float(x) + 0.5f) / float(size) * 2 - 1, dy = (float(y) + 0.5f) / float(size) * 2 - 1;
            // Alpha is full out to half the radius, then falls evenly to 0 at the rim. With size
            // 4, pixel (1, 1) lies 0.35 from the centre and clamps to 1, (0, 1) lies 0.79 out and
            // gets about 0.42, and the corner at 1.06 clamps to 0.
            float a = Mathf::Clamp01((1.0f - std::sqrt(dx * dx + dy * dy)) * 2.0f);
            t->SetPixel(x, y, Color(color.r, color.g, color.b, color.a * a));
        }
    t->Apply();
    return t;
}

GameObject* ToolkitTest::FullScreenUiImage() {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvasObject = GameObject::Create("Canvas", RectTransform::StaticType());
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<GraphicRaycaster>();
    GameObject* image = GameObject::Create("Image", RectTransform::StaticType());
    image->transform().SetParent(&canvasObject->transform(), false);
    auto* rect = static_cast<RectTransform*>(&image->transform());
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    image->AddComponent<Image>();
    return image;
}

Camera* ToolkitTest::MainCamera(float orthographicSize, Color background) {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform().SetPosition({0, 0, -10});
    Camera* c = go->AddComponent<Camera>();
    c->orthographic = true;
    // The size is half the view's height: with 1, two world units fill the 200 pixel screen, the
    // 100 pixels a unit that Pixel() counts on.
    c->orthographicSize = orthographicSize;
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = background;
    return c;
}

} // namespace shelltest
