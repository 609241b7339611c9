// Object pools: filling on demand and by Init, handing out and taking back, the generic forms keyed
// by component type, and the pools' end with their manager.
#include "scripting/PoolManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using shell::PoolManager;

// Runs PoolManager with a prefab named "Bullet" that carries a small component with one value. The
// fixture creates the manager and the prefab before each test; the tests then move objects through
// Init, Get and BackToPool. Results are read in two places: PoolSize counts the objects waiting
// under a key, while the manager's child count also includes those handed out. Keys are the
// prefab's name in the plain forms and the component's type name in the generic ones.
struct PooledThing : engine::Behaviour {
    SHELL_OBJECT(PooledThing, engine::Behaviour)
public:
    int value = 0;
};
SHELL_DEFINE_TYPE(PooledThing) {
    type.Field("value", &PooledThing::value);
}

class PoolManagerTest : public shelltest::EngineTest {
protected:
    PoolManagerTest() {
        pools = engine::GameObject::Create("pools")->AddComponent<PoolManager>();
        prefab = engine::GameObject::Create("Bullet");
        // 7 differs from the field's default of 0, so a clone that lost the prefab's value would
        // be noticed.
        prefab->AddComponent<PooledThing>()->value = 7;
    }
    int Children() const { return pools->transform().ChildCount(); }

    PoolManager* pools;
    engine::GameObject* prefab;
};

TEST_F(PoolManagerTest, GetOnAnEmptyPoolCreatesFiveAndHandsOneOut) {
    EXPECT_EQ(PoolManager::Instance(), pools);
    engine::GameObject* got = pools->Get(prefab);
    ASSERT_NE(got, nullptr);
    EXPECT_NE(got, prefab);
    EXPECT_TRUE(got->ActiveSelf());
    EXPECT_EQ(got->Name(), "Bullet");
    EXPECT_EQ(got->transform().Parent(), &pools->transform());
    EXPECT_EQ(got->GetComponent<PooledThing>()->value, 7);
    EXPECT_EQ(Children(), 5);
    // Five were created and one handed out, leaving four waiting. The one in use remains a child
    // of the manager, hence five children above.
    EXPECT_EQ(pools->PoolSize("Bullet"), 4u);
    int inactive = 0;
    for (engine::Transform* child : pools->transform().Children())
        inactive += child->gameObject().ActiveSelf() ? 0 : 1;
    EXPECT_EQ(inactive, 4);
}

TEST_F(PoolManagerTest, InitAddsWhenThePoolHoldsFewerThanTheSize) {
    pools->Init(prefab, 2);
    EXPECT_EQ(pools->PoolSize("Bullet"), 2u);
    // The pool holds 2, fewer than 3, so a full 3 are added and it reaches 5 rather than being
    // topped up to 3. The next Init finds 5, which is not below 3, and adds nothing.
    pools->Init(prefab, 3);
    EXPECT_EQ(pools->PoolSize("Bullet"), 5u);
    pools->Init(prefab, 3);
    EXPECT_EQ(pools->PoolSize("Bullet"), 5u);
    EXPECT_EQ(Children(), 5);
}

TEST_F(PoolManagerTest, BackToPoolRenamesDeactivatesAndKeepsOneEntry) {
    engine::GameObject* stray = engine::GameObject::Create("stray");
    pools->BackToPool("Bullet", &stray->transform());
    // Returning the same object twice must leave one entry; with two, later Get calls could hand
    // one object to two users.
    pools->BackToPool("Bullet", &stray->transform());
    EXPECT_EQ(pools->PoolSize("Bullet"), 1u);
    EXPECT_EQ(stray->Name(), "Bullet");
    EXPECT_FALSE(stray->ActiveSelf());
    EXPECT_EQ(stray->transform().Parent(), &pools->transform());
    EXPECT_EQ(pools->Get(prefab), stray);
    EXPECT_EQ(pools->PoolSize("Bullet"), 0u);
}

TEST_F(PoolManagerTest, DestroyedMembersAreSkipped) {
    pools->Init(prefab, 1);
    engine::GameObject* first = pools->Get(prefab);
    pools->BackToPool("Bullet", &first->transform());
    // Leaves the pool's only entry pointing at a dead object, so Get has to pass over it and still
    // supply a live, active one.
    engine::DestroyImmediate(first);
    engine::GameObject* got = pools->Get(prefab);
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(got->ActiveSelf());
}

TEST_F(PoolManagerTest, GenericFormsUseTheComponentTypeName) {
    PooledThing* prototype = prefab->GetComponent<PooledThing>();
    pools->Init(prototype, 2);
    EXPECT_EQ(pools->PoolSize("PooledThing"), 2u);
    PooledThing* thing = pools->Get(prototype);
    ASSERT_NE(thing, nullptr);
    // The clone comes from the prefab named "Bullet" but is renamed to its pool's key, and the
    // "Bullet" pool stays at 0.
    EXPECT_EQ(thing->gameObject().Name(), "PooledThing");
    pools->BackToPool(thing);
    EXPECT_EQ(pools->PoolSize("PooledThing"), 2u);
    EXPECT_EQ(pools->PoolSize("Bullet"), 0u);
}

TEST_F(PoolManagerTest, TheLastManagerCreatedIsTheInstanceUntilItDies) {
    auto* second = engine::GameObject::Create("more pools")->AddComponent<PoolManager>();
    EXPECT_EQ(PoolManager::Instance(), second);
    engine::DestroyImmediate(&second->gameObject());
    // The first manager is still alive here, yet it does not become the instance again.
    EXPECT_EQ(PoolManager::Instance(), nullptr);
}

} // namespace
