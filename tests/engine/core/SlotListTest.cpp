// The ordered list behind transform children and scene roots: order kept across removals (holes
// closed on read, or early when most of the list is holes), positions, moves and replacement, and
// the hierarchy built on it keeping sibling order while many children go.
#include "engine/core/SlotList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

// Checks an intrusive ordered list on plain items first, then through the transform hierarchy.
// Items live outside the list, which holds pointers to them and keeps its bookkeeping in the slot
// field that ItemSlot exposes. The first test removes, moves and replaces items in turn, each step
// building on the order left by the one before. The second destroys scattered children and roots,
// and reads the order back through sibling indices and names.
struct Item {
    int value;
    size_t slot = 0;
};
struct ItemSlot {
    static size_t& Of(Item* item) { return item->slot; }
};
using List = engine::SlotList<Item, ItemSlot>;

std::vector<int> Values(const List& list) {
    std::vector<int> values;
    for (Item* item : list.Items())
        values.push_back(item->value);
    return values;
}

TEST(SlotList, KeepsOrderThroughRemovalsMovesAndReplacement) {
    // Sized once and not grown afterwards, because the list keeps pointers to these elements.
    std::vector<Item> items(200);
    List list;
    for (int i = 0; i < 200; ++i) {
        items[size_t(i)].value = i;
        list.PushBack(&items[size_t(i)]);
    }
    for (int i = 0; i < 200; i += 2) // more holes than the early-compaction threshold
        EXPECT_TRUE(list.Remove(&items[size_t(i)]));
    EXPECT_FALSE(list.Remove(&items[0])) << "already gone";
    EXPECT_EQ(list.Size(), 100u);
    EXPECT_EQ(Values(list).front(), 1);
    EXPECT_EQ(Values(list).back(), 199);
    // The odd values are left, 1, 3, 5 and so on, so 5 is third although it was added sixth.
    EXPECT_EQ(list.IndexOf(&items[5]), 2);
    EXPECT_EQ(list.IndexOf(&items[4]), -1);

    list.MoveTo(&items[199], 0);
    list.MoveTo(&items[1], 1000); // clamped to the end
    std::vector<int> values = Values(list);
    EXPECT_EQ((std::vector<int>(values.begin(), values.begin() + 3)), (std::vector<int>{199, 3, 5}));
    EXPECT_EQ(values.back(), 1);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(list.IndexOf(list.Items()[size_t(i)]), i);

    Item fresh{-1};
    // The newcomer takes the place of item 3, index 1 after the moves above, and item 3 leaves the
    // list.
    EXPECT_TRUE(list.Replace(&items[3], &fresh));
    EXPECT_EQ(list.IndexOf(&fresh), 1);
    EXPECT_EQ(list.IndexOf(&items[3]), -1);
}

class SlotListHierarchyTest : public shelltest::EngineTest {};

TEST_F(SlotListHierarchyTest, ChildrenAndRootsKeepTheirOrderAsOthersAreDestroyed) {
    engine::GameObject* parent = engine::GameObject::Create("parent");
    std::vector<engine::GameObject*> children;
    for (int i = 0; i < 300; ++i) {
        children.push_back(engine::GameObject::Create("c" + std::to_string(i)));
        children.back()->transform().SetParent(&parent->transform(), false);
    }
    // Keeps children 1, 4, 7 up to 298, which is 100 of 300, so the survivor at position i was
    // created as number 3 * i + 1.
    for (int i = 0; i < 300; ++i)
        if (i % 3 != 1)
            world->DestroyImmediate(children[size_t(i)]);
    ASSERT_EQ(parent->transform().ChildCount(), 100);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(parent->transform().GetChild(i)->gameObject().Name(), "c" + std::to_string(3 * i + 1));
        EXPECT_EQ(parent->transform().GetChild(i)->GetSiblingIndex(), i);
    }
    parent->transform().GetChild(99)->SetAsFirstSibling();
    EXPECT_EQ(parent->transform().GetChild(0)->gameObject().Name(), "c298");

    engine::Scene* scene = parent->GetScene();
    // Counted first because the scene already has roots, the parent among them.
    const int before = scene->RootCount();
    std::vector<engine::GameObject*> roots;
    for (int i = 0; i < 100; ++i)
        roots.push_back(engine::GameObject::Create("r" + std::to_string(i)));
    for (int i = 0; i < 100; i += 2)
        world->DestroyImmediate(roots[size_t(i)]);
    EXPECT_EQ(scene->RootCount(), before + 50);
    EXPECT_EQ(scene->RootGameObjects().back()->Name(), "r99");
    // Only r1, r3 up to r49 come before r51 among the new roots, which makes 25.
    EXPECT_EQ(roots[51]->transform().GetSiblingIndex(), before + 25);
}

} // namespace
