// Widgets: button clicks and colour tints, slider values, visuals and pointer dragging, filled image
// geometry, and the UI tween shortcuts.
#include "UiTest.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteRendererTweens.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTweens.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Drives buttons, sliders, images and tweens on one overlay canvas and compares their state with
// worked-out numbers. Interaction tests inject touches or mouse input and run frames, so events
// reach the widgets through the event system. Geometry tests call UpdateGeometry and read the
// vertices from the canvas renderer without running a frame. SliderTest extends the fixture with a
// complete slider and records the values it reports.
class WidgetTest : public uitest::UiTest {
protected:
    EventSystem* system = MakeEventSystem();
    Canvas* canvas = MakeCanvas("canvas");

    // Press and release are handled in separate frames, so the widget sees a full press before the
    // finger lifts.
    void Tap(Vector2 p) {
        input.InjectTouchDown(0, p);
        Frame();
        input.InjectTouchUp(0, p);
        Frame();
    }
};

TEST_F(WidgetTest, ButtonClicksOnlyWhileInteractable) {
    Image* image = MakeImage("button", &canvas->gameObject(), {100, 100}, {100, 100});
    auto* button = image->gameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    Tap({100, 100});
    EXPECT_EQ(clicks, 1);
    Tap({300, 300});
    EXPECT_EQ(clicks, 1) << "a tap elsewhere";

    button->interactable = false;
    Tap({100, 100});
    // Pressing from code obeys the interactable flag just as a tap does.
    button->Press();
    EXPECT_EQ(clicks, 1);
    button->interactable = true;
    // The button's own flag is on again here, so the group on the canvas is the sole reason the
    // next tap has no effect.
    canvas->gameObject().AddComponent<CanvasGroup>()->interactable = false;
    Tap({100, 100});
    EXPECT_EQ(clicks, 1) << "a group above withholds interaction";
    canvas->gameObject().GetComponent<CanvasGroup>()->interactable = true;
    button->Press();
    EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetTest, ButtonTintsItsGraphicByState) {
    Image* image = MakeImage("button", &canvas->gameObject(), {100, 100}, {100, 100}, Color(1, 0, 0, 1));
    auto* button = image->gameObject().AddComponent<Button>();
    button->highlightedColor = Color(0.5f, 0.5f, 0.5f, 1);
    button->pressedColor = Color(0.25f, 0.25f, 0.25f, 1);
    button->disabledColor = Color(1, 1, 1, 0.5f);
    CanvasRenderer* renderer = image->canvasRenderer();
    // The tint is held by the canvas renderer, apart from the image's own colour, and starts out
    // white although the image is red.
    EXPECT_EQ(renderer->GetColor(), Color::White());

    input.InjectMouseMove({100, 100});
    // Two frames of 0.05 s pass, but the fade begins in the first and has advanced by just one
    // step after the second. Halfway from 1 to 0.5 is 0.75.
    Frame(0.05);
    Frame(0.05); // half of the 0.1 s fade
    EXPECT_NEAR(renderer->GetColor().r, 0.75f, 0.02f);
    Frames(2, 0.1);
    EXPECT_EQ(renderer->GetColor(), Color(0.5f, 0.5f, 0.5f, 1));
    input.InjectMouseButton(0, true);
    Frames(3, 0.1);
    EXPECT_EQ(renderer->GetColor(), Color(0.25f, 0.25f, 0.25f, 1));
    // The mouse button is still held over the image, so this also shows that the disabled colour
    // takes precedence over the pressed one.
    button->interactable = false;
    Frames(3, 0.1);
    EXPECT_EQ(renderer->GetColor(), Color(1, 1, 1, 0.5f));
    EXPECT_EQ(image->GetColor(), Color(1, 0, 0, 1)) << "the graphic's own colour is untouched";
}

class SliderTest : public WidgetTest {
protected:
    // The base fixture's canvas exists by the time this runs. The listener is added last, so the
    // recorded values start empty whatever the setup calls do. Fill and handle each get a parent
    // area stretched over the slider, so positions along both are fractions of its 400 units.
    SliderTest() {
        // Spans canvas x 160..560 and y 620..660; the handle area holds a 20-wide handle.
        Image* back = MakeImage("slider", &canvas->gameObject(), {360, 640}, {400, 40});
        slider = back->gameObject().AddComponent<Slider>();
        GameObject* fillArea = MakeUi("fillArea", &back->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        fill =
            &MakeUi("fill", fillArea, {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<Image>()->rectTransform();
        GameObject* handleArea = MakeUi("handleArea", &back->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        // Anchored to the left edge over the full height: 20 wide, with the height taken from the
        // area.
        handle = &MakeUi("handle", handleArea, {0, 0}, {0, 1}, {0, 0}, {20, 0})
                      ->AddComponent<Image>()
                      ->rectTransform();
        slider->SetFillRect(fill);
        slider->SetHandleRect(handle);
        slider->onValueChanged.Add([this](float v) { values.push_back(v); });
    }
    float FillWidth() { return fill->GetRect().width; }
    float HandleCentre() { return handle->Position().x; }

    Slider* slider;
    RectTransform* fill;
    RectTransform* handle;
    std::vector<float> values;
};

TEST_F(SliderTest, ValueIsClampedRoundedAndShown) {
    slider->SetMinValue(10);
    slider->SetMaxValue(20);
    // A single event covers both range changes: the value goes from 0 to 10, and raising the
    // maximum leaves it there.
    EXPECT_EQ(values, std::vector<float>({10})) << "the value moved into the new range";
    slider->SetValue(12.5f);
    // (12.5 - 10) / 10 is 0.25, so the fill is 0.25 * 400 = 100 wide and the handle is centred at
    // 160 + 100 = 260.
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.25f);
    EXPECT_FLOAT_EQ(FillWidth(), 100);
    EXPECT_FLOAT_EQ(HandleCentre(), 260);
    slider->SetValue(99);
    EXPECT_FLOAT_EQ(slider->Value(), 20);
    slider->SetValue(20); // unchanged: no event
    slider->SetWholeNumbers(true);
    slider->SetValue(13.6f);
    EXPECT_FLOAT_EQ(slider->Value(), 14);
    slider->SetValueWithoutNotify(11);
    // 99 is reported as the clamped 20 and 13.6 as the rounded 14. Repeating 20, turning on whole
    // numbers at 20 and the silent change to 11 add nothing.
    EXPECT_EQ(values, std::vector<float>({10, 12.5f, 20, 14}));

    slider->SetDirection(Slider::Direction::RightToLeft);
    // The value 11 is 0.1 of the range, so the fill is 40 wide from 520 to 560 with its centre at
    // 540, and the handle sits at its left end, 520.
    EXPECT_FLOAT_EQ(FillWidth(), 40);
    EXPECT_FLOAT_EQ(fill->Position().x, 540) << "filled from the right end";
    EXPECT_FLOAT_EQ(HandleCentre(), 520);

    slider->SetDirection(Slider::Direction::LeftToRight);
    Image* fillImage = fill->gameObject().GetComponent<Image>();
    fillImage->SetImageType(ImageType::Filled);
    slider->SetValue(15);
    EXPECT_FLOAT_EQ(fillImage->FillAmount(), 0.5f) << "a filled image shows the value as its fill amount";
    // The rectangle keeps the slider's full width, because the fill amount already does the
    // cropping; shrinking both would apply the value twice.
    EXPECT_FLOAT_EQ(FillWidth(), 400);
}

TEST_F(SliderTest, PressingAndDraggingSetTheValue) {
    // The handle is still at 160, so this press lands on the track and the value jumps to the
    // finger: (460 - 160) / 400 = 0.75.
    input.InjectTouchDown(0, {460, 640});
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
    // Two units to the right add 2 / 400 = 0.005. The y of 700 is above the slider, but a drag in
    // progress keeps following the finger's x.
    input.InjectTouchMove(0, {462, 700}); // past no threshold: sliders drag at once
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 0.755f);
    input.InjectTouchMove(0, {900, 700});
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    input.InjectTouchUp(0, {900, 700});
    Frame();

    // Grabbing the handle keeps the finger's offset from its centre.
    slider->SetValue(0.5f);
    // The handle is centred at 360, so the finger grabs it 5 units to the right and the value does
    // not jump. Moving to 405 puts the centre at 400, and 240 / 400 = 0.6.
    input.InjectTouchDown(0, {365, 640});
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
    input.InjectTouchMove(0, {405, 640});
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 0.6f);
    input.InjectTouchUp(0, {405, 640});
    Frame();

    slider->interactable = false;
    // On an interactable slider this press would set (200 - 160) / 400 = 0.1.
    input.InjectTouchDown(0, {200, 640});
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 0.6f);
    EXPECT_EQ(values, std::vector<float>({0.75f, 0.755f, 1.0f, 0.5f, 0.6f}));
}

// Area and centroid of a filled image's geometry in the unit square of its rectangle.
struct FillShape {
    float area = 0;
    Vector2 centroid;
};

// Walks the index list triangle by triangle. Areas are added as absolute values, so winding does
// not matter and overlapping triangles would be counted twice and show up as too large an area.
// The centroid is the average of the triangle centroids weighted by area.
FillShape ShapeOf(const VertexHelper& g, const Rect& rect) {
    FillShape s;
    for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        auto unit = [&](int k) {
            Vector3 p = g.positions[size_t(g.indices[i + size_t(k)])];
            return Vector2((p.x - rect.x) / rect.width, (p.y - rect.y) / rect.height);
        };
        Vector2 a = unit(0), b = unit(1), c = unit(2);
        float area = std::fabs(Vector2::Cross(b - a, c - a)) * 0.5f;
        s.area += area;
        s.centroid += (a + b + c) * (area / 3.0f);
    }
    // Empty geometry skips the division and keeps the centroid at its initial value, which is what
    // the zero-amount case compares with (0, 0).
    if (s.area > 0)
        s.centroid = s.centroid / s.area;
    return s;
}

TEST_F(WidgetTest, FilledImagesCoverTheFilledPart) {
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float area;
        Vector2 centroid;
    };
    const float third = 1.0f / 3.0f;
    // Area and centroid together pin down the shape: the amount gives the area and the centroid
    // shows the side. For Radial360 from origin 1 at 0.125 clockwise, the triangle is (0.5, 0.5),
    // (1, 0.5), (1, 0), whose centroid is (5/6, 1/3).
    const Case cases[] = {
        {FillMethod::Horizontal, 0, true, 0.25f, 0.25f, {0.125f, 0.5f}},
        {FillMethod::Horizontal, 1, true, 0.25f, 0.25f, {0.875f, 0.5f}},
        {FillMethod::Vertical, 1, true, 0.5f, 0.5f, {0.5f, 0.75f}},
        {FillMethod::Radial360, 0, true, 0.25f, 0.25f, {0.25f, 0.25f}},  // from the bottom towards the left
        {FillMethod::Radial360, 0, false, 0.25f, 0.25f, {0.75f, 0.25f}}, // ... towards the right
        {FillMethod::Radial360, 2, true, 0.5f, 0.5f, {0.75f, 0.5f}},     // from the top: the right half
        {FillMethod::Radial360, 1, true, 0.125f, 0.125f, {5.0f / 6.0f, third}},
        {FillMethod::Radial90, 0, true, 0.5f, 0.5f, {third, 2 * third}}, // from the left edge, about the
                                                                         // corner
        {FillMethod::Radial180, 0, true, 0.5f, 0.5f, {0.25f, 0.5f}},
        {FillMethod::Radial180, 0, true, 1.0f, 1.0f, {0.5f, 0.5f}},
        {FillMethod::Radial360, 3, false, 0.0f, 0.0f, {0, 0}},
    };
    Image* image = MakeImage("image", &canvas->gameObject(), {50, 50}, {100, 100});
    image->SetImageType(ImageType::Filled);
    for (const Case& c : cases) {
        // One image serves all cases, so each sets all four fill properties and inherits nothing
        // from the case before.
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillClockwise(c.clockwise);
        image->SetFillAmount(c.amount);
        image->UpdateGeometry();
        FillShape s = ShapeOf(image->canvasRenderer()->Geometry(), image->rectTransform().GetRect());
        std::string what = std::to_string(int(c.method)) + "/" + std::to_string(c.origin) + "/" +
                           std::to_string(c.clockwise) + "/" + std::to_string(c.amount);
        EXPECT_NEAR(s.area, c.area, 1e-4f) << what;
        EXPECT_NEAR(s.centroid.x, c.centroid.x, 1e-4f) << what;
        EXPECT_NEAR(s.centroid.y, c.centroid.y, 1e-4f) << what;
    }
}

TEST_F(WidgetTest, SlicedImagesKeepTheirBorders) {
    auto* texture = world->Create<Texture2D>(30, 30, TextureFormat::RGBA32, false);
    // The 10-pixel borders split the 30 x 30 sprite into nine equal parts, so the inner edges of
    // the corners lie at a third of the texture.
    Sprite* sprite = Sprite::Create(texture, Rect(0, 0, 30, 30), {0.5f, 0.5f}, 100, 0,
                                    SpriteMeshType::FullRect, Vector4(10, 10, 10, 10));
    ASSERT_TRUE(sprite);
    Image* image = MakeImage("panel", &canvas->gameObject(), {300, 300}, {200, 100});
    image->SetSprite(sprite);
    image->SetImageType(ImageType::Sliced);
    image->UpdateGeometry();
    const VertexHelper& g = image->canvasRenderer()->Geometry();
    ASSERT_EQ(g.VertexCount(), 9 * 4);
    // The rectangle runs from (-100, -50) to (100, 50). Vertex 2 is the corner of the first quad
    // diagonally opposite its start, so the 10-unit border ends at (-90, -40).
    EXPECT_EQ(Vector2(g.positions[2]), Vector2(-90, -40)) << "the corner keeps its 10 units";
    EXPECT_EQ(g.uvs[2], Vector2(1.0f / 3, 1.0f / 3));
    // Quads go row by row, which makes index 4 the middle one; its far corner is 10 units in from
    // (100, 50).
    EXPECT_EQ(Vector2(g.positions[4 * 4 + 2]), Vector2(90, 40)) << "the middle stretches";
    image->SetFillCenter(false);
    image->UpdateGeometry();
    EXPECT_EQ(image->canvasRenderer()->Geometry().VertexCount(), 8 * 4);
    // Two borders of 10 need 20 units but there are just 15, so each shrinks to 7.5 and they meet
    // at the centre.
    image->rectTransform().SetSizeDelta({15, 15});
    image->UpdateGeometry();
    EXPECT_EQ(Vector2(image->canvasRenderer()->Geometry().positions[2]), Vector2(0, 0))
        << "borders shrink together in a rectangle smaller than both";
}

TEST_F(WidgetTest, TweenShortcutsAnimateUiAndSprites) {
    Image* image = MakeImage("image", &canvas->gameObject(), {50, 50}, {100, 100}, Color(1, 0, 0, 1));
    auto* group = canvas->gameObject().AddComponent<CanvasGroup>();
    auto* sprite = GameObject::Create("sprite")->AddComponent<SpriteRenderer>();
    GameObject* sliderGo = MakeUi("slider", &canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {10, 10});
    auto* slider = sliderGo->AddComponent<Slider>();
    std::vector<float> values;
    slider->onValueChanged.Add([&](float v) { values.push_back(v); });
    image->SetImageType(ImageType::Filled);

    DOFade(*image, 0.0f, 1.0f).SetEase(Ease::Linear);
    DOFade(*group, 0.5f, 1.0f).SetEase(Ease::Linear);
    DOColor(*sprite, Color(0, 0, 1, 1), 1.0f).SetEase(Ease::Linear);
    // The colour tween also targets an alpha of 1, so the two compete for the same channel.
    DOFade(*sprite, 0.0f, 1.0f).SetEase(Ease::Linear); // the later tween wins the alpha
    DOValue(*slider, 1.0f, 1.0f).SetEase(Ease::Linear);
    DOFillAmount(*image, 0.0f, 1.0f).SetEase(Ease::Linear);
    DOAnchorPos(image->rectTransform(), {150, 250}, 1.0f).SetEase(Ease::Linear);
    // Half of each one-second tween has run, so linear values are at their midpoints: the group
    // goes from 1 to 0.5 and reads 0.75, and the position from (50, 50) to (150, 250) reads (100,
    // 150).
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.5f);
    EXPECT_FLOAT_EQ(image->GetColor().r, 1.0f);
    EXPECT_FLOAT_EQ(group->alpha, 0.75f);
    EXPECT_EQ(sprite->color, Color(0.5f, 0.5f, 1, 0.5f));
    EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f);
    EXPECT_EQ(image->rectTransform().AnchoredPosition(), Vector2(100, 150));

    Tween sizing = DOSizeDelta(image->rectTransform(), {0, 0}, 1.0f);
    Destroy(&image->gameObject());
    Frames(2, 0.25);
    EXPECT_FALSE(sizing.IsActive()) << "dies with its target";
    // The slider is on an object of its own, so its tween outlives the image and reports one value
    // for each of the four frames.
    EXPECT_EQ(values, std::vector<float>({0.25f, 0.5f, 0.75f, 1.0f}));
}

} // namespace
