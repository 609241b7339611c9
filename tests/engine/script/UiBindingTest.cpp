// The canvas UI bindings: scripts lay out rect transforms and drive graphics, buttons and sliders
// (their events included), read and change the live pointer event a handler passes them (which reads
// nil afterwards), query the event system, and run the UI tween shortcuts.
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/script/Bindings.h"
#include "engine/script/Marshal.h"
#include "engine/script/bindings/TweenBindings.h"
#include "engine/script/bindings/UiBindings.h"
#include "engine/script/bindings/UiPointerEventRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/script/ScriptFixture.h"

#include <gmock/gmock.h>

using namespace engine;
using testing::HasSubstr;

namespace scripttest {

namespace {

// Both sets of bindings go into one object, built on the first call. The pointer is returned by
// value, so each caller becomes another owner of that same object.
std::shared_ptr<const script::Bindings> UiAndTweenBindings() {
    static const std::shared_ptr<const script::Bindings> bindings = [] {
        auto b = std::make_shared<script::Bindings>();
        script::OpenTweenBindings(*b);
        script::OpenUiBindings(*b);
        return std::shared_ptr<const script::Bindings>(std::move(b));
    }();
    return bindings;
}

// Adds the UI and tween bindings to the script fixture and creates an object named "Canvas", which
// the tests and their scripts look up by that name.
class UiBindingTest : public ScriptTest {
protected:
    UiBindingTest() {
        EXPECT_TRUE(lua.Install(UiAndTweenBindings()).LogIfError());
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        // The canvas object needs a rect transform of its own, as the parent rect for the elements
        // that tests place under it.
        EnsureRectTransform(*canvas);
    }
};

} // namespace

TEST_F(UiBindingTest, ScriptsLayOutRectTransformsAndSetGraphics) {
    // Both anchors are set to the same corner, so sizeDelta is the size itself, and with the pivot
    // at (0, 0) the rect extends right and up from anchoredPosition. The image is a global because
    // later snippets use it; a local would end with this chunk.
    Run(R"(
        local go = Engine.GameObject('Panel')
        go.transform:SetParent(Engine.GameObject.Find('Canvas').transform, false)
        image = go:AddComponent(Engine.UI.Image)
        local rt = image.rectTransform
        rt.anchorMin = Engine.Vector2(0, 0)
        rt.anchorMax = Engine.Vector2(0, 0)
        rt.pivot = Engine.Vector2(0, 0)
        rt.anchoredPosition = Engine.Vector2(10, 20)
        rt.sizeDelta = Engine.Vector2(30, 40)
        rt:SetSizeWithCurrentAnchors(Engine.UI.RectTransform.Axis.Horizontal, 50)
        image.color = Engine.Color(1, 0, 0, 0.5)
        image.type = Engine.UI.ImageType.Filled
        image.fillMethod = Engine.UI.FillMethod.Horizontal
        image.fillAmount = 1.5
        image.raycastTarget = false
        corners = rt:GetWorldCorners()
        filled = {}
        rt:GetLocalCorners(filled)
    )");
    auto* image = GameObject::Find("Panel")->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    RectTransform& rt = image->rectTransform();
    EXPECT_EQ(rt.AnchoredPosition(), Vector2(10, 20));
    // SetSizeWithCurrentAnchors replaced the width of 30 with 50 and left the height of 40 alone.
    EXPECT_EQ(rt.SizeDelta(), Vector2(50, 40));
    EXPECT_EQ(image->GetColor(), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(image->GetImageType(), ImageType::Filled);
    EXPECT_EQ(image->GetFillMethod(), FillMethod::Horizontal);
    EXPECT_EQ(image->FillAmount(), 1.0f); // clamped like the C++ setter
    EXPECT_FALSE(image->RaycastTarget());
    // The corners can be returned in a new table or written into one that the script passes; both
    // ways give four entries.
    EXPECT_EQ(Eval("#corners .. ' ' .. #filled"), "4 4");
    // The third corner lies opposite the pivot corner, so in local space it equals the size.
    EXPECT_EQ(Eval("filled[3].x .. ',' .. filled[3].y"), "50,40");
    // offsetMax.y is the top edge measured from the anchor: position 20 plus height 40.
    EXPECT_EQ(Eval("image.rectTransform.rect.width .. ',' .. image.rectTransform.offsetMax.y"), "50,60");
    EXPECT_THAT(ErrorOf("image.rectTransform:GetWorldCorners(5)"), HasSubstr("table"));
    EXPECT_THAT(ErrorOf("image.rectTransform:SetSizeWithCurrentAnchors('wide', 3)"),
                HasSubstr("invalid arguments to method: RectTransform.SetSizeWithCurrentAnchors"));

    GameObject::Find("Panel")->AddComponent<Text>();
    // Lua needs no separator between statements, so the joined string literals form one chunk of
    // several assignments.
    Run("label = Engine.GameObject.Find('Panel'):GetComponent(Engine.UI.Text) "
        "label.text = 'hello' label.fontSize = 20 label.alignment = Engine.UI.TextAnchor.MiddleCenter");
    auto* text = GameObject::Find("Panel")->GetComponent<Text>();
    EXPECT_EQ(text->GetText(), "hello");
    EXPECT_EQ(text->FontSize(), 20);
    EXPECT_EQ(text->Alignment(), TextAnchor::MiddleCenter);

    Run("canvas = Engine.GameObject.Find('Canvas'):GetComponent(Engine.UI.Canvas) "
        "canvas.renderMode = Engine.UI.RenderMode.WorldSpace canvas.sortingOrder = 7 canvas.scaleFactor = 2");
    auto* canvas = GameObject::Find("Canvas")->GetComponent<Canvas>();
    EXPECT_EQ(canvas->renderMode, RenderMode::WorldSpace);
    EXPECT_EQ(canvas->sortingOrder, 7);
    EXPECT_EQ(canvas->ScaleFactor(), 2.0f);
    // The object is destroyed at once and not at the end of a frame, so the check below can follow
    // directly. Both globals still hold their values but now count as null.
    DestroyImmediate(GameObject::Find("Panel"));
    EXPECT_EQ(Eval("IsNull(image) and IsNull(label)"), "true");
}

TEST_F(UiBindingTest, ButtonAndSliderEventsReachScriptListeners) {
    GameObject* go = GameObject::Create("Controls");
    auto* button = go->AddComponent<Button>();
    auto* slider = GameObject::Create("Slider")->AddComponent<Slider>();
    // The range and wholeNumbers are set before the listener is added, so values records only
    // later changes. removeClick is a global closure because onClick is local to this chunk:
    // RemoveListener must get the same function that was added, and a later snippet could not name
    // it.
    Run(R"(
        clicks, values = 0, {}
        local function onClick() clicks = clicks + 1 end
        button = Engine.GameObject.Find('Controls'):GetComponent(Engine.UI.Button)
        button.onClick:AddListener(onClick)
        slider = Engine.GameObject.Find('Slider'):GetComponent(Engine.UI.Slider)
        slider.minValue = 0
        slider.maxValue = 10
        slider.wholeNumbers = true
        slider.onValueChanged:AddListener(function(v) values[#values + 1] = v end)
        slider.value = 3.4
        slider.value = 42
        slider:SetValueWithoutNotify(5)
        removeClick = function() button.onClick:RemoveListener(onClick) end
    )");
    button->Press();
    button->Press();
    EXPECT_EQ(Eval("clicks"), "2");
    Run("removeClick()");
    // The listener is gone, so this press leaves the count at 2.
    button->Press();
    EXPECT_EQ(Eval("clicks"), "2");

    // 3.4 is rounded to 3 and 42 is clamped to the maximum of 10. The 5 is missing because it was
    // set without notifying.
    EXPECT_EQ(Eval("table.concat(values, ',')"), "3,10");
    // The silent set did change the slider, even though no listener heard of it.
    EXPECT_EQ(slider->Value(), 5.0f);
    // A change made from C++ reaches the Lua listener too. The normalized value is 7 / 10 with the
    // range of 0 to 10.
    slider->SetValue(7);
    EXPECT_EQ(Eval("table.concat(values, ',') .. string.format(' %.2f', slider.normalizedValue)"),
              "3,10,7 0.70");
    EXPECT_THAT(ErrorOf("slider:SetValueWithoutNotify('x')"),
                HasSubstr("invalid arguments to method: Slider.SetValueWithoutNotify"));
}

TEST_F(UiBindingTest, APointerEventIsTheLiveRecordWhileTheHandlerRuns) {
    GameObject* target = GameObject::Create("Target");
    // The handler stores the event in the global kept, so that the test can look at it after the
    // call. It reads the fields into seen before it writes to them, so seen shows what C++ passed
    // in.
    Run(R"(
        function onDown(e)
            kept = e
            seen = string.format('%d %g,%g %g %s %s', e.pointerId, e.position.x, e.position.y, e.delta.x,
                                 tostring(e.pointerPress), tostring(e:IsPointerMoving()))
            e.position = Engine.Vector2(7, 8)
            e.button = Engine.UI.InputButton.Right
            e:Use()
        end
    )");
    PointerEventData data;
    data.pointerId = 4;
    data.position = {12, 34};
    data.delta = {1, 0};
    data.pointerPress = Handle<GameObject>(target);
    {
        // The reference wraps data itself, so what the script writes shows up in data. It lives in
        // this inner block on purpose: its end at the closing brace is what turns the script's
        // kept value into null.
        script::PointerEventRef ref(data);
        lua_State* L = lua.L();
        // lua_pcall expects the function below its argument. It removes both and, with no results
        // requested, leaves the stack as it was; on failure the error message is on top.
        lua_getglobal(L, "onDown");
        script::PushObject(L, &ref);
        ASSERT_EQ(lua_pcall(L, 1, 0, 0), 0) << lua_tostring(L, -1);
    }
    // The moving flag is true because delta is not zero.
    EXPECT_EQ(Eval("seen"), "4 12,34 1 Target (GameObject) true");
    EXPECT_TRUE(data.used);
    EXPECT_EQ(data.position, Vector2(7, 8));
    EXPECT_EQ(data.button, InputButton::Right);
    // The event that the script kept now tests as null, and reading a field from it raises an
    // error instead of returning old data.
    EXPECT_EQ(Eval("IsNull(kept)"), "true");
    EXPECT_THAT(ErrorOf("return kept.position"), HasSubstr("has been destroyed"));
}

TEST_F(UiBindingTest, EventSystemCurrentAndPointerOverGameObject) {
    // No event system exists yet, and scripts see that as a plain nil.
    EXPECT_EQ(Eval("Engine.UI.EventSystem.current == nil"), "true");
    // Adding the component is enough to make it the current one; no frame has to run first.
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    EXPECT_EQ(Eval("tostring(Engine.UI.EventSystem.current)"), "EventSystem (EventSystem)");
    EXPECT_EQ(Eval("Engine.UI.EventSystem.current:IsPointerOverGameObject()"), "false");
    // The pointer id is optional, and both forms report false here. A string matches neither form
    // and is an argument error.
    EXPECT_EQ(Eval("Engine.UI.EventSystem.current:IsPointerOverGameObject(3)"), "false");
    EXPECT_THAT(ErrorOf("Engine.UI.EventSystem.current:IsPointerOverGameObject('left')"),
                HasSubstr("invalid arguments to method: EventSystem.IsPointerOverGameObject"));
}

TEST_F(UiBindingTest, UiTweenShortcutsAnimateTheirComponents) {
    // The image and the canvas group share one object, so DOFade on each of them must change its
    // own alpha and leave the other's alone.
    GameObject* go = GameObject::Create("Faded");
    go->transform().SetParent(&GameObject::Find("Canvas")->transform(), false);
    auto* image = go->AddComponent<Image>();
    auto* group = go->AddComponent<CanvasGroup>();
    auto* slider = GameObject::Create("Bar")->AddComponent<Slider>();
    auto* sprite = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    // Each tween lasts one second. The listener is added before DOValue starts, so it records the
    // steps of the slider on the way to 1.
    Run(R"(
        local go = Engine.GameObject.Find('Faded')
        go:GetComponent(Engine.UI.Image):DOFade(0, 1)
        go:GetComponent(Engine.UI.CanvasGroup):DOFade(0.5, 1)
        go:GetComponent(Engine.UI.Image).rectTransform:DOAnchorPos(Engine.Vector2(100, 0), 1)
        reported = {}
        local slider = Engine.GameObject.Find('Bar'):GetComponent(Engine.UI.Slider)
        slider.onValueChanged:AddListener(function(v) reported[#reported + 1] = v end)
        tween = slider:DOValue(1, 1)
        Engine.GameObject.Find('Sprite'):GetComponent(Engine.SpriteRenderer):DOColor(Engine.Color(0, 0, 1, 1), 1)
    )");
    // Twelve frames make 1.2 seconds. The extra time matters because 0.1 has no exact binary form,
    // and ten frames might add up to slightly less than the one second needed.
    Frames(12, 0.1);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.0f);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FLOAT_EQ(image->rectTransform().AnchoredPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    // More than one report shows that the tween notifies while it moves and does not just jump to
    // the end. With fewer reports the expression would give "false" instead of the last value.
    EXPECT_EQ(Eval("#reported > 1 and reported[#reported]"), "1");
    EXPECT_EQ(sprite->color, Color(0, 0, 1, 1));
    EXPECT_THAT(ErrorOf("Engine.GameObject.Find('Bar'):GetComponent(Engine.UI.Slider):DOValue('end', 1)"),
                HasSubstr("invalid arguments to method: Slider.DOValue"));
}

} // namespace scripttest
