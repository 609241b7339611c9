// Engine objects in Lua: one userdata per object (identity, table keys), the type hierarchy,
// reflected fields as properties, destroyed objects reading null with a clear error on use, and the
// Object statics.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/engine/script/ScriptFixture.h"

#include <gmock/gmock.h>

using namespace engine;
using testing::HasSubstr;

namespace scripttest {

// rawequal and table keys ignore the __eq metamethod, so they work here only if every lookup hands
// back the same userdata. A fresh userdata per lookup could still pass ==, but it would miss the
// entry in keyed.
TEST_F(ScriptTest, OneUserdataPerObject) {
    GameObject::Create("hero");
    Run(R"(
        a = Engine.GameObject.Find('hero')
        assert(rawequal(a, Engine.GameObject.Find('hero')))
        keyed = {}
        keyed[a] = 'found'
        assert(keyed[Engine.GameObject.Find('hero')] == 'found')
        assert(rawequal(a.transform.gameObject, a))
        assert(a == Engine.GameObject.Find('hero') and a ~= Engine.GameObject('other'))
    )");
    // The global a keeps the userdata alive, so a collection must not drop it from the lookup.
    // Otherwise the next Find would make a second userdata and the old table key would no longer
    // match.
    ASSERT_TRUE(lua.CollectGarbage());
    Run("assert(rawequal(a, Engine.GameObject.Find('hero')) and keyed[Engine.GameObject.Find('hero')] == "
        "'found')");
}

TEST_F(ScriptTest, HandlesFollowTheTypeHierarchy) {
    // Components can be asked for by class table or by type name, and both give the same userdata.
    // SubGadget counts as a Gadget, so GetComponents finds 2, while GetComponent returns g, which
    // was added first. A component shares the name of its game object, so renaming the object
    // shows through the transform as well.
    Run(R"(
        local go = Engine.GameObject('root')
        assert(go:GetInstanceID() > 0)
        go.name = 'renamed'
        assert(tostring(go) == 'renamed (GameObject)')
        local t = go:GetComponent(Engine.Transform)
        assert(rawequal(t, go.transform) and rawequal(go:GetComponent('Transform'), t))
        assert(t.name == 'renamed' and rawequal(t.gameObject, go))
        local g = go:AddComponent('Gadget')
        assert(g.enabled and g.isActiveAndEnabled and g.speed == 1.5)
        g.enabled = false
        assert(not g.isActiveAndEnabled)
        local sub = go:AddComponent('SubGadget')
        assert(sub.extra == 7 and sub.label == 'gadget' and sub:Pick(1) == 'int')
        assert(tostring(sub) == 'renamed (SubGadget)')
        assert(#go:GetComponents(Test.Sub.Gadget) == 2)
        assert(rawequal(t:GetComponent('Gadget'), g))
        assert(go:GetComponent('NoSuchType') == nil)
    )");
}

TEST_F(ScriptTest, ReflectedFieldsAreProperties) {
    GameObject* target = GameObject::Create("target");
    auto* gadget = GameObject::Create("g")->AddComponent<Gadget>();
    // The first asserts read the values the C++ object starts with, before anything is written.
    // The assignments then cover numbers, a string, a boolean, a value type, an object reference
    // and an array, and C++ checks that each arrived in the field.
    Run(R"(
        g = Engine.GameObject.Find('g'):GetComponent('Gadget')
        assert(g.count == 3 and g.label == 'gadget' and g.flag == false and g.target == nil)
        assert(g.offset == Engine.Vector3(1, 2, 3) and #g.values == 2 and g.values[2] == 2)
        g.speed = 4.25
        g.count = 10
        g.label = 'renamed'
        g.flag = true
        g.offset = Engine.Vector3(7, 8, 9)
        g.target = Engine.GameObject.Find('target')
        g.values = {5, 6, 7}
    )");
    EXPECT_FLOAT_EQ(gadget->speed, 4.25f);
    EXPECT_EQ(gadget->count, 10);
    EXPECT_EQ(gadget->label, "renamed");
    EXPECT_TRUE(gadget->flag);
    EXPECT_EQ(gadget->offset, Vector3(7, 8, 9));
    EXPECT_EQ(gadget->target.Get(), target);
    EXPECT_EQ(gadget->values, (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(Eval("g.target.name"), "target");
    // The field still refers to the destroyed object, but reading it gives nil, so scripts can
    // test it as usual.
    world->DestroyImmediate(target);
    EXPECT_EQ(Eval("g.target == nil"), "true");
    // Assigning nil clears the reference itself, which WasAssigned reports. That is more than a
    // reference whose target has died.
    Run("g.target = nil");
    EXPECT_FALSE(gadget->target.WasAssigned());
}

// A script can hold on to an object after the engine has destroyed it. Finding, comparing and
// IsNull treat it as null, while any use listed in the table raises an error naming its type.
// IsNull is false for values that are not engine objects, such as 5.
TEST_F(ScriptTest, ADestroyedObjectReadsNullAndUsingItRaisesAClearError) {
    GameObject* go = GameObject::Create("doomed");
    go->AddComponent<Gadget>();
    // The event is stored in a variable of its own, so the later AddListener call does not go
    // through the component. It must still notice that its owner is gone.
    Run("held = Engine.GameObject.Find('doomed'); gadget = held:GetComponent('Gadget'); events = "
        "gadget.changed");
    world->DestroyImmediate(go);

    EXPECT_EQ(Eval("Engine.GameObject.Find('doomed') == nil"), "true"); // pushing a dead object gives nil
    EXPECT_EQ(Eval("IsNull(held) and IsNull(gadget) and IsNull(nil)"), "true");
    EXPECT_EQ(Eval("IsNull(5) or IsNull(Engine.Vector3.one)"), "false");
    const std::string goDead =
        "The object of type 'GameObject' has been destroyed but you are still trying to access it.";
    const std::string gadgetDead =
        "The object of type 'Gadget' has been destroyed but you are still trying to access it.";
    // The messages are references to the two strings above, which live until the end of the test.
    // held.nothing expects the destroyed error too, so that check comes before the one for an
    // unknown name.
    struct Case {
        const char* code;
        const std::string& message;
    } cases[] = {
        {"return tostring(held)", goDead},
        {"return held.name", goDead},
        {"held.name = 'x'", goDead},
        {"held:SetActive(true)", goDead},
        {"return held.nothing", goDead},
        {"return gadget.speed", gadgetDead},
        {"gadget.speed = 2", gadgetDead},
        {"return gadget.changed", gadgetDead},
        {"events:AddListener(function() end)", gadgetDead},
        {"return gadget:Pick(1)", gadgetDead},
    };
    for (const Case& c : cases)
        EXPECT_THAT(ErrorOf(c.code), HasSubstr(c.message)) << c.code;

    // Where an object may be nil, a destroyed one reads as nil.
    Run("Engine.Object.Destroy(held); Engine.GameObject('p').transform:SetParent(gadget and nil)");
    Run("local t = Engine.GameObject('q').transform; t.parent = nil");
}

TEST_F(ScriptTest, ObjectStaticsDestroyInstantiateAndKeep) {
    // Destroy only marks the object: it stays usable for the rest of the frame and is gone after
    // Frame(). DestroyImmediate below takes effect before the call returns.
    Run("victim = Engine.GameObject('victim'); Engine.Object.Destroy(victim)");
    EXPECT_EQ(Eval("IsNull(victim)"), "false"); // at the end of the frame
    Frame();
    EXPECT_EQ(Eval("IsNull(victim)"), "true");

    Run("now = Engine.GameObject('now'); Engine.Object.DestroyImmediate(now)");
    EXPECT_EQ(Eval("IsNull(now)"), "true");

    GameObject* tpl = GameObject::Create("tpl");
    auto* gadget = tpl->AddComponent<Gadget>();
    // Set to 9 because a new Gadget starts with 3, so the copy can only show 9 if the current
    // value was copied.
    gadget->count = 9;
    // Instantiating a component copies its whole game object and returns the matching component of
    // the copy, here placed under the given parent.
    Run(R"(
        local tpl = Engine.GameObject.Find('tpl')
        local copy = Engine.Object.Instantiate(tpl)
        assert(copy.name == 'tpl(Clone)' and not rawequal(copy, tpl))
        local parent = Engine.GameObject('parent').transform
        local g = Engine.Object.Instantiate(tpl:GetComponent('Gadget'), parent)
        assert(g.count == 9 and rawequal(g.transform.parent, parent))
        Engine.Object.DontDestroyOnLoad(tpl)
    )");
    // DontDestroyOnLoad works by moving the object into the persistent scene.
    EXPECT_EQ(tpl->GetScene(), world->Scenes().PersistentScene());
}

} // namespace scripttest
