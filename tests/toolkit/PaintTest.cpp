// The painting tests' fixture.
#include "tests/toolkit/PaintTest.h"

#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "toolkit/painting/PaintShaders.h"

namespace shelltest {

using namespace engine;

// Sets up the screen and camera for the painting tests, builds their painters, materials and
// pictures, and reads render textures back as packed pixels. Present draws a canvas into a target
// and hands it to Pixels, whose bottom-first rows TopLeft then indexes from the top. A camera size
// of 1.28 spans 2.56 units over 256 pixels, hence 100 pixels per unit.
PaintTest::PaintTest() {
    Device::SetScreenSize(256, 256);
    camera = MainCamera(1.28f);
}

Material* PaintTest::MakeMaterial(const char* shader, Texture* mainTexture) {
    auto* m = world->Create<engine::Material>(shader);
    if (mainTexture)
        m->SetMainTexture(mainTexture);
    return m;
}

// Init is left to the caller, so a test can first set colours, a source picture or canvasMat2,
// which stays unset here.
shell::Painter* PaintTest::MakePainter(shell::Painter::PaintType type, Texture* brush,
                                       const char* canvasShader) {
    GameObject* go = GameObject::Create("painter");
    auto* p = go->AddComponent<shell::Painter>();
    p->paintType = type;
    p->penMat = MakeMaterial(shell::PaintShader::Pen, brush);
    p->canvasMat = MakeMaterial(canvasShader);
    return p;
}

std::vector<uint32_t> PaintTest::Pixels(RenderTexture* rt) {
    RenderTexture* previous = RenderTexture::Active();
    // ReadPixels reads from the active target, so rt is made active for the copy and the previous
    // target is put back afterwards.
    RenderTexture::SetActive(rt);
    Texture2D copy(rt->Width(), rt->Height(), TextureFormat::RGBA32, false);
    copy.ReadPixels(Rect(0, 0, float(rt->Width()), float(rt->Height())), 0, 0);
    RenderTexture::SetActive(previous);
    std::vector<uint32_t> out;
    // Red goes into the lowest byte and alpha into the highest, so callers test alpha with a shift
    // by 24.
    for (Color32 c : copy.GetPixels32())
        out.push_back(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24);
    return out;
}

Color32 PaintTest::TopLeft(const std::vector<uint32_t>& pixels, int width, int height, int x, int y) {
    // In a 256 x 256 image, (5, 5) lies in row 250 and gives index 64005. The index is unchecked,
    // so x and y must lie inside the image.
    uint32_t p = pixels[size_t(height - 1 - y) * size_t(width) + size_t(x)];
    return Color32(uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24));
}

std::vector<uint32_t> PaintTest::Present(engine::Material* canvas, Texture* shown) {
    auto* target = world->Create<RenderTexture>(256, 256, 0, RenderTextureFormat::ARGB32);
    RenderTexture::SetActive(target);
    GL::Clear(true, true, Color(0.5f, 0.5f, 0.5f, 1));
    GL::PushMatrix();
    // Bottom 256 and top 0 make y grow downwards from the top-left corner.
    GL::LoadPixelMatrix(0, 256, 256, 0);
    Graphics::DrawTexture(Rect(0, 0, 256, 256), shown, canvas);
    GL::PopMatrix();
    RenderTexture::SetActive(nullptr);
    return Pixels(target);
}

Texture2D* PaintTest::Picture(int w, int h) {
    auto* t = world->Create<Texture2D>(w, h, TextureFormat::RGBA32, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows count from the bottom. With an odd size the extra row or column goes to the top
            // or right: for h = 5, rows 2 to 4 are top.
            bool right = x >= w / 2, top = y >= h / 2;
            Color c = top ? (right ? Color(0.95f, 0.8f, 0.1f, 1) : Color(0.2f, 0.6f, 0.95f, 1))
                          : (right ? Color(0.9f, 0.25f, 0.3f, 1) : Color(0.3f, 0.8f, 0.35f, 1));
            t->SetPixel(x, y, c);
        }
    t->Apply();
    return t;
}

} // namespace shelltest
