// The UI hit tests of InputUtil on a real overlay canvas with an image, its graphic raycaster and the
// event system fed by injected mouse and touch input.
#include "scripting/InputUtil.h"

#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector2;
using shell::InputUtil;

// Places one image on a canvas and asks InputUtil whether a point, the mouse or a finger is over
// it. The two positions are shared by all the tests: the first is the centre of the image, the
// second lies well outside it. Injected input takes effect when a frame runs, so the pointer tests
// follow the order inject, Frame, ask. The event system is left out of the fixture's set-up
// because some tests check the answer without one.
const Vector2 kOnImage{100, 100}, kOffImage{400, 400};

class InputUtilTest : public shelltest::EngineTest {
protected:
    InputUtilTest() {
        engine::Device::SetScreenSize(720, 1280);
        auto* canvasObject = engine::GameObject::Create("Canvas", engine::RectTransform::StaticType());
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvasObject->AddComponent<engine::GraphicRaycaster>();
        // A 50 x 50 image centred at (100, 100), anchored at the canvas's bottom-left corner.
        auto* imageObject = engine::GameObject::Create("Button", engine::RectTransform::StaticType());
        auto& rt = static_cast<engine::RectTransform&>(imageObject->transform());
        // Passing false keeps the local values instead of preserving the world position under the
        // new parent.
        rt.SetParent(&canvasObject->transform(), false);
        rt.SetAnchorMin({0, 0});
        // With both anchors at the same point the size delta is the size itself, so the image
        // covers 75 to 125 on both axes.
        rt.SetAnchorMax({0, 0});
        rt.SetAnchoredPosition(kOnImage);
        rt.SetSizeDelta({50, 50});
        imageObject->AddComponent<engine::Image>();
    }
    // The flag is static and outlives the test. Left set, it would make the hit tests of later
    // tests answer true.
    ~InputUtilTest() override { InputUtil::isOnUI = false; }

    void MakeEventSystem() { engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>(); }

    // Member initialisers run before the constructor's body, so the input service exists before
    // the canvas is built.
    engine::InputSystem& input = world->Service<engine::InputSystem>();
    engine::Canvas* canvas;
};

TEST_F(InputUtilTest, CanvasTestIsTrueWheneverIsOnUIIsSet) {
    InputUtil::isOnUI = true;
    EXPECT_TRUE(InputUtil::IsPointerOverGameObject(canvas, kOffImage));
    // The flag outranks the other conditions: no canvas, a point off the image and no event system
    // still give true.
    EXPECT_TRUE(InputUtil::IsPointerOverGameObject(nullptr, kOffImage));
    EXPECT_TRUE(InputUtil::CheckMouseOnUI());
    MakeEventSystem();
    EXPECT_TRUE(InputUtil::IsPointerOverGameObject(canvas, kOffImage));
}

TEST_F(InputUtilTest, CanvasTestAsksTheCanvasRaycaster) {
    EXPECT_FALSE(InputUtil::IsPointerOverGameObject(canvas, kOnImage)); // no event system
    MakeEventSystem();
    EXPECT_TRUE(InputUtil::IsPointerOverGameObject(canvas, kOnImage));
    EXPECT_FALSE(InputUtil::IsPointerOverGameObject(canvas, kOffImage));
    // The event system and the image are still there, so the answer turns false for want of the
    // raycaster alone.
    engine::DestroyImmediate(canvas->GetComponent<engine::GraphicRaycaster>());
    EXPECT_FALSE(InputUtil::IsPointerOverGameObject(canvas, kOnImage));
}

TEST_F(InputUtilTest, PointerTestFollowsTheMouse) {
    EXPECT_FALSE(InputUtil::IsPointerOverGameObject());
    MakeEventSystem();
    input.InjectMouseMove(kOnImage);
    Frame();
    EXPECT_TRUE(InputUtil::IsPointerOverGameObject());
    EXPECT_TRUE(InputUtil::CheckMouseOnUI());
    input.InjectMouseMove(kOffImage);
    Frame();
    EXPECT_FALSE(InputUtil::IsPointerOverGameObject());
    EXPECT_FALSE(InputUtil::CheckMouseOnUI());
}

TEST_F(InputUtilTest, PointerTestWithTouchesAsksEveryFinger) {
    MakeEventSystem();
    // The finger off the image goes down first, so a test that asked just the first touch would
    // answer false here.
    input.InjectTouchDown(3, kOffImage);
    input.InjectTouchDown(4, kOnImage);
    Frame();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_TRUE(InputUtil::IsPointerOverGameObject());

    input.InjectTouchMove(4, kOffImage);
    // The mouse has to leave the image as well, because touches that hit nothing fall back to the
    // mouse position.
    input.InjectMouseMove(kOffImage);
    Frame();
    EXPECT_FALSE(InputUtil::IsPointerOverGameObject());
}

TEST_F(InputUtilTest, PointerTestWithTouchesOffTheUIFallsBackToTheMousePosition) {
    MakeEventSystem();
    input.SetSimulateMouseWithTouches(false); // the mouse stays where it is while a finger is down
    input.InjectMouseMove(kOnImage);
    input.InjectTouchDown(1, kOffImage);
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_TRUE(InputUtil::IsPointerOverGameObject());
    // The list is left holding the hits of the last raycast, which shows that the true answer came
    // from the image under the mouse and not from the finger.
    ASSERT_EQ(InputUtil::m_list.size(), 1u);
    EXPECT_EQ(InputUtil::m_list[0].gameObject->Name(), "Button");

    input.InjectMouseMove(kOffImage);
    Frame();
    EXPECT_FALSE(InputUtil::IsPointerOverGameObject());
}

} // namespace
