// Graphic raycasts: top-most first within a canvas and across canvases, raycast targets, canvas
// groups that block, and whether the mouse or each touch is over UI.
#include "UiTest.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Builds images at known screen points and checks which of them a raycast through the event system
// returns, and in what order. The fixture supplies an event system and one overlay canvas with
// sorting order 0 at 1:1 scale, so canvas units equal screen pixels. Most checks go through Hits,
// which turns the ranked results into object names. The last test instead injects mouse and touch
// input, runs a frame and asks the event system whether each pointer is over UI.
class RaycastTest : public uitest::UiTest {
protected:
    EventSystem* system = MakeEventSystem();
    Canvas* canvas = MakeCanvas("canvas");

    // Names of the objects hit at the point, top first.
    std::vector<std::string> Hits(Vector2 point) {
        // A bare PointerEventData with just a position is enough here; no input is injected and no
        // frame has to run before the query.
        PointerEventData data;
        data.position = point;
        std::vector<RaycastResult> results;
        system->RaycastAll(data, results);
        std::vector<std::string> names;
        for (const RaycastResult& r : results)
            names.push_back(r.gameObject->Name());
        return names;
    }
    using Names = std::vector<std::string>;
};

TEST_F(RaycastTest, TopMostFirstInDrawingOrder) {
    GameObject* root = &canvas->gameObject();
    Image* back = MakeImage("back", root, {300, 300}, {200, 200});
    // Positions count from the parent's bottom-left corner. The parent spans 200 to 400, so (150,
    // 150) puts the child's centre at (350, 350) and its area at 300 to 400. The front image spans
    // 250 to 450, so (340, 340) lies in all three and (210, 210) in the back one alone.
    MakeImage("child", &back->gameObject(), {150, 150}, {100, 100}); // drawn after its parent
    Image* front = MakeImage("front", root, {350, 350}, {200, 200});
    EXPECT_EQ(Hits({340, 340}), Names({"front", "child", "back"}));
    EXPECT_EQ(Hits({210, 210}), Names({"back"}));
    EXPECT_EQ(Hits({10, 10}), Names({}));

    front->transform().SetAsFirstSibling();
    EXPECT_EQ(Hits({340, 340}), Names({"child", "back", "front"})) << "sibling order is drawing order";
    front->SetRaycastTarget(false);
    EXPECT_EQ(Hits({340, 340}), Names({"child", "back"}));
    // The front image is still no raycast target, so switching off the back image together with
    // its child leaves nothing to hit.
    back->gameObject().SetActive(false);
    EXPECT_EQ(Hits({340, 340}), Names({})) << "inactive subtrees are not hit";
}

TEST_F(RaycastTest, CanvasGroupsThatDoNotBlockRaycastsLetThePointerThrough) {
    GameObject* root = &canvas->gameObject();
    MakeImage("below", root, {300, 300}, {200, 200});
    GameObject* panel = MakeUi("panel", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* group = panel->AddComponent<CanvasGroup>();
    Image* button = MakeImage("button", panel, {300, 300}, {100, 100});
    GameObject* popup = MakeUi("popup", panel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* popupGroup = popup->AddComponent<CanvasGroup>();
    MakeImage("popupImage", popup, {300, 300}, {50, 50});

    EXPECT_EQ(Hits({300, 300}), Names({"popupImage", "button", "below"}));
    group->interactable = false;
    group->alpha = 0;
    EXPECT_EQ(Hits({300, 300}), Names({"popupImage", "button", "below"}))
        << "alpha and interactable do not block";
    group->blocksRaycasts = false;
    EXPECT_EQ(Hits({300, 300}), Names({"below"})) << "nested groups inherit it";
    // The popup now ignores the panel's group and answers to its own, which blocks. The button
    // still inherits from the panel and stays out of the results.
    popupGroup->ignoreParentGroups = true;
    EXPECT_EQ(Hits({300, 300}), Names({"popupImage", "below"}));
    button->gameObject().AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_EQ(Hits({300, 300}), Names({"popupImage", "button", "below"}));
}

TEST_F(RaycastTest, CanvasesRankBySortingOrderAndOverlaysAboveCameraCanvases) {
    GameObject* camGo = GameObject::Create("camera");
    auto* camera = camGo->AddComponent<Camera>();
    camera->orthographic = true;
    camGo->transform().SetPosition({0, 0, -10});
    // The high sorting order of 100 is there to show that it does not lift a camera canvas above
    // the overlays.
    Canvas* world = MakeCanvas("cameraCanvas", 100);
    world->renderMode = RenderMode::ScreenSpaceCamera;
    world->worldCamera = camera;
    world->planeDistance = 5;
    MakeImage("inCamera", &world->gameObject(), {360, 640}, {100, 100});

    Canvas* top = MakeCanvas("top", 5); // created later than `canvas` but sorted above it
    MakeImage("onTop", &top->gameObject(), {360, 640}, {100, 100});
    MakeImage("below", &canvas->gameObject(), {360, 640}, {100, 100});
    EXPECT_EQ(Hits({360, 640}), Names({"onTop", "below", "inCamera"}));

    // Now below the fixture canvas, whose order is 0, yet still above the camera canvas.
    top->sortingOrder = -1;
    EXPECT_EQ(Hits({360, 640}), Names({"below", "onTop", "inCamera"}));
    top->gameObject().GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_EQ(Hits({360, 640}), Names({"below", "inCamera"})) << "a canvas without a raycaster is not hit";

    // Camera canvas hits carry their distance along the pointer's ray, which starts on the near plane.
    PointerEventData data;
    data.position = {360, 640};
    std::vector<RaycastResult> results;
    system->RaycastAll(data, results);
    ASSERT_EQ(results.size(), 2u);
    // Index 1 is the camera canvas's image. Its plane lies 5 units from the camera and the ray
    // starts at the near plane, so the distance is 5 minus the near clip distance.
    EXPECT_NEAR(results[1].distance, 5.0f - camera->nearClipPlane, 1e-4f);
    EXPECT_EQ(results[1].module->EventCamera(), camera);
}

TEST_F(RaycastTest, PointerOverUiForTheMouseAndEachTouch) {
    MakeImage("image", &canvas->gameObject(), {100, 100}, {100, 100});
    EXPECT_FALSE(system->IsPointerOverGameObject());
    input.InjectMouseMove({100, 100});
    Frame();
    EXPECT_TRUE(system->IsPointerOverGameObject());
    input.InjectMouseMove({500, 500});
    Frame();
    EXPECT_FALSE(system->IsPointerOverGameObject());

    input.InjectTouchDown(0, {600, 600});
    // The image covers 50 to 150 on both axes, so this finger starts inside it and finger 0
    // outside. The moves below swap them, which shows that each finger is tracked separately.
    input.InjectTouchDown(1, {90, 110});
    Frame();
    EXPECT_FALSE(system->IsPointerOverGameObject(0));
    EXPECT_TRUE(system->IsPointerOverGameObject(1)) << "true in the frame the touch began";
    input.InjectTouchMove(1, {300, 300});
    input.InjectTouchMove(0, {100, 100});
    Frame();
    EXPECT_TRUE(system->IsPointerOverGameObject(0));
    EXPECT_FALSE(system->IsPointerOverGameObject(1));
    input.InjectTouchUp(0, {100, 100});
    Frame();
    Frame();
    EXPECT_FALSE(system->IsPointerOverGameObject(0)) << "a lifted finger is over nothing";
    EXPECT_EQ(system->GetPointerEventData(0), nullptr);
}

} // namespace
