// A whole canvas drawn through the overlay pass and compared with golden images: the same layout,
// designed at 720 x 1280 and scaled with the screen (matching width and height half and half), on a
// 1080 x 1920 and a 1080 x 2160 screen. It shows stretched and anchored rectangles, a sprite image
// keeping its aspect, radial and horizontal fills, a raw image's UV rectangle, a slider, a button with
// a label, wrapped text, and a canvas group at half alpha.
#include "UiTest.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Builds one fixed layout, renders a single frame of it at the screen size given as the test
// parameter, and compares the framebuffer with the golden image for that size. The screen size has
// to be set before the frame, as the canvas scaler derives its factor from it. BuildLayout works
// in reference units throughout, with Panel and Label as shorthands for images and texts. Siblings
// are drawn in the order they are created, so moving a block in BuildLayout can change the
// picture.
class CanvasGoldenTest : public uitest::UiTest, public ::testing::WithParamInterface<Vector2> {
protected:
    // Uses one point for both anchors, so the rectangle does not stretch: `size` is its real size
    // in canvas units and `position` its offset from that point of the parent.
    Image* Panel(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position, Vector2 size,
                 Color color) {
        auto* image = MakeUi(name, parent, anchor, anchor, position, size)->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }
    Text* Label(GameObject* parent, const std::string& text, int size, Color color, TextAnchor alignment) {
        // Stretched over the parent with no extra size, so the parent's rectangle is the box in
        // which the text is aligned and wrapped.
        auto* label = MakeUi("label", parent, {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<Text>();
        label->SetText(text);
        label->SetFontSize(size);
        label->SetColor(color);
        label->SetAlignment(alignment);
        return label;
    }

    void BuildLayout() {
        Canvas* canvas = MakeCanvas("canvas");
        auto* scaler = canvas->gameObject().AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {720, 1280};
        // On 1080 x 1920 width and height both give 1.5. On 1080 x 2160 they give 1.5 and 1.6875,
        // and the even match takes their geometric mean, about 1.591, which makes the canvas about
        // 679 x 1358 units.
        scaler->matchWidthOrHeight = 0.5f;
        GameObject* root = &canvas->gameObject();

        auto* checker = world->Create<Texture2D>(8, 8, TextureFormat::RGBA32, false);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                checker->SetPixel(x, y, (x + y) % 2 ? Color(0.1f, 0.6f, 0.3f, 1) : Color(1, 1, 0.8f, 1));
        checker->Apply();
        // Keeps the edges of the 8 x 8 texels hard when they are enlarged.
        checker->filterMode = FilterMode::Point;
        // Half of the texture, 8 x 4 texels, so the sprite is twice as wide as it is high.
        Sprite* sprite = Sprite::Create(checker, Rect(0, 0, 8, 4), {0.5f, 0.5f});

        // Comes first because it is opaque and covers the whole canvas; anything created before it
        // would be hidden.
        MakeUi("background", root, {0, 0}, {1, 1}, {0, 0}, {0, 0})
            ->AddComponent<Image>()
            ->SetColor({0.93f, 0.95f, 1, 1});
        GameObject* header = MakeUi("header", root, {0, 1}, {1, 1}, {0, 0}, {0, 140});
        // With the pivot on the top edge, position 0 puts that edge at the top of the canvas and
        // the 140 units hang down inside it. The position is set after the pivot because it is
        // measured to the pivot.
        Rt(header).SetPivot({0.5f, 1});
        Rt(header).SetAnchoredPosition({0, 0});
        header->AddComponent<Image>()->SetColor({0.2f, 0.4f, 0.8f, 1});
        Label(header, "Shell UI", 56, Color::White(), TextAnchor::MiddleCenter);

        Image* picture = Panel("picture", root, {0.25f, 0.72f}, {0, 0}, {240, 200}, Color::White());
        picture->SetSprite(sprite);
        // The 2:1 sprite is fitted into the 240 x 200 box and comes out as 240 x 120.
        picture->SetPreserveAspect(true);
        Image* radial = Panel("radial", root, {0.75f, 0.72f}, {0, 0}, {200, 200}, {0.95f, 0.55f, 0.2f, 1});
        // The fill method is left at its default here, unlike that of the bar below.
        radial->SetImageType(ImageType::Filled);
        radial->SetFillAmount(0.7f);
        Panel("barBack", root, {0.5f, 0.56f}, {0, 0}, {520, 44}, {0.75f, 0.75f, 0.8f, 1});
        // Has the same place and size as barBack and covers 0.4 x 520 = 208 units of it; the
        // remaining 312 show the back.
        Image* bar = Panel("bar", root, {0.5f, 0.56f}, {0, 0}, {520, 44}, {0.3f, 0.7f, 0.35f, 1});
        bar->SetImageType(ImageType::Filled);
        bar->SetFillMethod(FillMethod::Horizontal);
        bar->SetFillAmount(0.4f);
        auto* raw =
            MakeUi("raw", root, {0.5f, 0.45f}, {0.5f, 0.45f}, {0, 0}, {160, 160})->AddComponent<RawImage>();
        raw->SetTexture(checker);
        // Shows a quarter of the texture, 4 x 4 texels, so a texel is 40 units wide in the 160
        // unit square.
        raw->SetUvRect({0, 0, 0.5f, 0.5f});

        Image* sliderBack = Panel("slider", root, {0.5f, 0.34f}, {0, 0}, {560, 40}, {0.8f, 0.8f, 0.85f, 1});
        auto* slider = sliderBack->gameObject().AddComponent<Slider>();
        GameObject* fill = MakeUi("fill", &sliderBack->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        fill->AddComponent<Image>()->SetColor({0.2f, 0.4f, 0.8f, 1});
        GameObject* handleArea =
            MakeUi("handleArea", &sliderBack->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        // Anchored to the full height of its area, so the 20 is added to the parent's 40. The
        // handle is 60 high and stands out by 10 above and below the bar.
        GameObject* handle = MakeUi("handle", handleArea, {0, 0}, {0, 1}, {0, 0}, {40, 20});
        handle->AddComponent<Image>()->SetColor({0.1f, 0.1f, 0.2f, 1});
        slider->SetFillRect(&Rt(fill));
        slider->SetHandleRect(&Rt(handle));
        slider->SetValue(0.6f);

        Image* button = Panel("button", root, {0.5f, 0}, {0, 330}, {360, 120}, {0.95f, 0.55f, 0.2f, 1});
        button->gameObject().AddComponent<Button>();
        Label(&button->gameObject(), "Play", 48, Color::White(), TextAnchor::MiddleCenter);

        // The sentence is wider than 600 units at this font size, so it breaks into lines.
        GameObject* note = MakeUi("note", root, {0.5f, 0}, {0.5f, 0}, {0, 160}, {600, 110});
        Label(note, "The quick brown fox jumps over the lazy dog.", 34, {0.15f, 0.15f, 0.25f, 1},
              TextAnchor::UpperLeft);

        // The centre is 90 units from both edges and half the size is 60, which leaves a gap of 30
        // to the corner's edges.
        GameObject* faded = MakeUi("faded", root, {1, 0}, {1, 0}, {-90, 90}, {120, 120});
        // The group sits on the parent and has no image of its own; the square below inherits its
        // alpha.
        faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
        Panel("square", faded, {0.5f, 0.5f}, {0, 0}, {120, 120}, {0.8f, 0.1f, 0.1f, 1});
    }
};

TEST_P(CanvasGoldenTest, LayoutScalesWithTheScreen) {
    const int w = int(GetParam().x), h = int(GetParam().y);
    Device::SetScreenSize(w, h);
    BuildLayout();
    Frame();
    RenderSurface& screen = RenderSystem::Current().Framebuffer();
    // Checked with ASSERT because the copy below reads w x h pixels and would run past the end of
    // a smaller framebuffer.
    ASSERT_EQ(screen.Width(), w);
    ASSERT_EQ(screen.Height(), h);
    std::vector<uint32_t> pixels(screen.Color32(), screen.Color32() + size_t(w) * size_t(h));
    // The size is part of the file name, for example canvas_1080x1920, so each screen has its own
    // golden image.
    shelltest::ExpectMatchesGolden(w, h, pixels,
                                   "../../ui/golden/canvas_" + std::to_string(w) + "x" + std::to_string(h));
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasGoldenTest,
                         ::testing::Values(Vector2(1080, 1920), Vector2(1080, 2160)),
                         [](const ::testing::TestParamInfo<Vector2>& info) {
                             // Names the cases by their size, such as 1080x1920. Test names may
                             // hold just letters, digits and underscores, which rules out a space
                             // or a comma here.
                             return std::to_string(int(info.param.x)) + "x" +
                                    std::to_string(int(info.param.y));
                         });

} // namespace
