// Rect transforms: rectangles from anchors, pivot and size delta; local positions from anchored
// positions; children following a parent's resize; offsets and corners; moves through the plain
// transform API; replacing a plain transform; loading from an object tree.
#include "UiTest.h"
#include "engine/core/ObjectTree.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Checks the layout arithmetic of rect transforms against hand-computed numbers. The fixture's
// parent is a 400 x 200 rectangle centred on the origin with no parent of its own, so local and
// world coordinates of its direct children coincide. Tests place children in it with MakeUi,
// change a size, offset, position or parent, and read back rectangles, anchored positions or world
// corners. Corners are indexed from the bottom left clockwise: 0 bottom left, 1 top left, 2 top
// right, 3 bottom right.
class RectTransformTest : public uitest::UiTest {
protected:
    GameObject* parent = MakeUi("parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
};

TEST_F(RectTransformTest, RectAndLocalPositionFollowAnchorsPivotAndSize) {
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Rect rect;
        Vector2 local;
    };
    // The parent's rectangle is (-200, -100) to (200, 100).
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {-50, -25, 100, 50}, {10, 20}},
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0, 100, 50}, {-190, -80}},
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {-100, -50, 100, 50}, {190, 90}},
        // Stretched: the size is the parent's span plus the size delta.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {-190, -80, 380, 160}, {0, 0}},
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {-200, 0, 400, 30}, {0, -95}},
    };
    for (const Case& c : cases) {
        GameObject* go = MakeUi("child", parent, c.anchorMin, c.anchorMax, c.anchored, c.sizeDelta);
        // The pivot is set after the position and size, so the checks also show that changing it
        // leaves the anchored position as it was.
        Rt(go).SetPivot(c.pivot);
        EXPECT_EQ(Rt(go).GetRect(), c.rect) << c.anchored.x << "," << c.anchored.y;
        EXPECT_EQ(Vector2(Rt(go).LocalPosition()), c.local);
        EXPECT_EQ(Rt(go).AnchoredPosition(), c.anchored);
    }
}

TEST_F(RectTransformTest, ChildrenKeepTheirAnchoredPositionsWhenTheParentResizes) {
    GameObject* corner = MakeUi("corner", parent, {1, 1}, {1, 1}, {-10, -10}, {20, 20});
    GameObject* fill = MakeUi("fill", parent, {0, 0}, {1, 1}, {0, 0}, {-10, -10});
    GameObject* inner = MakeUi("inner", fill, {0, 0}, {0, 0}, {5, 5}, {10, 10});
    // The parent now reaches from (-300, -200) to (300, 200). The corner child sits at (300, 200)
    // - (10, 10) = (290, 190). The fill is 590 x 390 with its bottom left at (-295, -195), which
    // puts the inner object at (-290, -190).
    Rt(parent).SetSizeDelta({600, 400});
    EXPECT_EQ(Vector2(Rt(corner).LocalPosition()), Vector2(290, 190));
    EXPECT_EQ(Rt(corner).AnchoredPosition(), Vector2(-10, -10));
    EXPECT_EQ(Rt(fill).GetRect().Size(), Vector2(590, 390));
    EXPECT_EQ(Vector2(Rt(inner).LocalPosition()), Vector2(-290, -190)) << "grandchildren follow too";
    Vector3 corners[4];
    Rt(inner).GetWorldCorners(corners);
    EXPECT_EQ(corners[0], Vector3(-295, -195, 0));
    EXPECT_EQ(corners[2], Vector3(-285, -185, 0));
}

TEST_F(RectTransformTest, OffsetsMoveOneCornerOnly) {
    GameObject* go = MakeUi("panel", parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Rt(go).SetOffsetMin({10, 20});
    // The maximum offset counts from the parent's top right corner: (200, 100) - (30, 40) = (170,
    // 60). The corner set through the minimum offset stays at (-190, -80).
    Rt(go).SetOffsetMax({-30, -40});
    EXPECT_EQ(Rt(go).OffsetMin(), Vector2(10, 20));
    EXPECT_EQ(Rt(go).OffsetMax(), Vector2(-30, -40));
    Vector3 corners[4];
    Rt(go).GetWorldCorners(corners);
    EXPECT_EQ(corners[0], Vector3(-190, -80, 0));
    EXPECT_EQ(corners[2], Vector3(170, 60, 0));

    // The anchors stay stretched across 400 units, so the width of 100 has to come from the size
    // delta.
    Rt(go).SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(Rt(go).GetRect().width, 100);
    Rt(go).SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 15, 50);
    Rt(go).GetWorldCorners(corners);
    EXPECT_FLOAT_EQ(corners[1].y, 85) << "top edge 15 below the parent's";
    EXPECT_FLOAT_EQ(corners[0].y, 35);
}

TEST_F(RectTransformTest, MovesThroughTheTransformUpdateTheAnchoredPosition) {
    GameObject* go = MakeUi("child", parent, {0, 0}, {0, 0}, {0, 0}, {10, 10});
    Rt(go).SetLocalPosition({0, 0, 3});
    // The anchor is the parent's bottom left, (-200, -100), so a local position of (0, 0) is (200,
    // 100) away from it. The z of 3 plays no part.
    EXPECT_EQ(Rt(go).AnchoredPosition(), Vector2(200, 100));
    Rt(go).SetPosition({-150, -50, 0}); // the parent sits at the origin
    EXPECT_EQ(Rt(go).AnchoredPosition(), Vector2(50, 50));

    // Re-parented keeping the world position: the anchored position is taken in the new parent.
    GameObject* other = MakeUi("other", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {50, 50});
    Rt(go).SetParent(&Rt(other), true);
    EXPECT_EQ(Rt(go).Position(), Vector3(-150, -50, 0));
    // The new parent is 50 x 50 around (100, 0), so the anchor moves to (75, -25), and (-150, -50)
    // minus that is (-225, -25).
    EXPECT_EQ(Rt(go).AnchoredPosition(), Vector2(-225, -25));
}

TEST_F(RectTransformTest, ReplacingAPlainTransformKeepsHierarchyAndPose) {
    GameObject* go = GameObject::Create("plain");
    GameObject* kid = GameObject::Create("kid");
    kid->transform().SetParent(&go->transform(), false);
    go->transform().SetParent(&parent->transform(), false);
    go->transform().SetLocalPosition({30, 40, 0});
    RectTransform* rt = go->AddComponent<RectTransform>();
    // The added component must have become the object's own transform; the checks below then look
    // at the links in both directions, parent to child and child to parent.
    ASSERT_EQ(&go->transform(), rt);
    EXPECT_EQ(rt->Parent(), &parent->transform());
    ASSERT_EQ(rt->ChildCount(), 1);
    EXPECT_EQ(rt->GetChild(0), &kid->transform());
    EXPECT_EQ(kid->transform().Parent(), rt);
    EXPECT_EQ(rt->LocalPosition(), Vector3(30, 40, 0));
    EXPECT_EQ(rt->AnchoredPosition(), Vector2(30, 40));
    EXPECT_EQ(rt->SizeDelta(), Vector2(100, 100));
}

TEST_F(RectTransformTest, LoadsFromAnObjectTree) {
    std::string error;
    auto roots =
        BuildObjectTree(R"({"name": "root", "transform": {"type": "RectTransform", "sizeDelta": [300, 100]},
        "children": [{"name": "bar", "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                      "pivot": [0.5, 1], "anchoredPosition": [0, -5], "sizeDelta": [-20, 30]}}]})",
                        {}, error);
    ASSERT_EQ(roots.size(), 1u) << error;
    auto* bar = dynamic_cast<RectTransform*>(roots[0]->transform().Find("bar"));
    ASSERT_TRUE(bar);
    Vector3 corners[4];
    bar->GetWorldCorners(corners);
    // The root spans (-150, -50) to (150, 50). The bar is anchored to its top edge: the width is
    // 300 - 20 = 280, the top is 50 - 5 = 45, and the height of 30 puts the bottom at 15.
    EXPECT_EQ(corners[1], Vector3(-140, 45, 0));
    EXPECT_EQ(corners[3], Vector3(140, 15, 0));
}

} // namespace
