// The "Prefab" importer: one template per prefab that never wakes, copies that do, references by
// path resolved inside each copy, and clear errors (unknown component types, bad references, scene
// documents) that leave nothing built behind.
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "tests/engine/bundle/AssetFiles.h"
#include "tests/engine/bundle/BundleBytes.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

using namespace engine;
using bundletest::Follower;

namespace {

// Drives prefab assets through an asset bundle: JSON text is packed into bundle bytes in memory,
// loaded as a GameObject template, and copied with Instantiate. Two places are watched: the hidden
// scene, where templates hang under one holder object, and the active scene. Follower, a component
// type registered for the tests, carries an object reference and a material reference, and its
// static awake counter tells whether a component has woken. The table of failures counts templates
// and active-scene roots to see that a refused prefab leaves no half-built objects.
class PrefabImportTest : public shelltest::EngineTest {
protected:
    PrefabImportTest() {
        bundletest::RegisterTypes();
        // The counter is static and outlives a test, so it is reset here; otherwise wakes from an
        // earlier test in the same process would add to the counts below.
        Follower::awakeCount = 0;
    }

    AssetBundle* Bundle(const std::vector<bundletest::Asset>& assets) {
        // plain.mat goes into the bundle with whatever the test passes, so a prefab can point its
        // material field at it without listing it.
        std::vector<bundletest::Asset> all = {
            {"plain.mat", "Material", R"({"shader": "Sprites/Default"})"},
        };
        all.insert(all.end(), assets.begin(), assets.end());
        return AssetBundle::LoadFromMemory(bundletest::WriteBundle("prefabs.shell3d", all));
    }

    // Objects of the hidden scene's template holder (the only root there).
    size_t TemplateCount() const {
        const auto& roots = world->Scenes().HiddenScene()->RootGameObjects();
        // No root means that no holder exists yet, which counts as zero templates; front() on the
        // empty list would be undefined.
        return roots.empty() ? 0 : roots.front()->transform().Children().size();
    }
};

TEST_F(PrefabImportTest, TemplatesSleepAndEachCopyGetsItsOwnReferences) {
    AssetBundle* bundle = Bundle({{"Door.prefab", "Prefab", R"({
        "name": "Door", "active": false,
        "components": [{"type": "Follower",
                        "fields": {"target": {"ref": "Knob"}, "material": {"asset": "plain.mat"}}}],
        "children": [{"name": "Knob"}]})"}});
    ASSERT_NE(bundle, nullptr);
    auto* door = bundle->LoadAsset<GameObject>("Door.prefab");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(bundle->LoadAsset<GameObject>("door.prefab"), door); // built once
    EXPECT_EQ(TemplateCount(), 1u);
    Frames(2);
    EXPECT_EQ(Follower::awakeCount, 0);
    EXPECT_FALSE(door->ActiveSelf()); // as the prefab says

    GameObject* first = Instantiate(*door);
    GameObject* second = Instantiate(*door);
    EXPECT_FALSE(first->ActiveSelf()); // an inactive prefab makes inactive copies
    // The copies came out inactive and must be switched on to wake. The expected count of 2 is one
    // per copy, with nothing added by the template.
    first->SetActive(true);
    second->SetActive(true);
    Frame();
    EXPECT_EQ(Follower::awakeCount, 2);
    auto* a = first->GetComponent<Follower>();
    auto* b = second->GetComponent<Follower>();
    EXPECT_EQ(a->target.Get(), first->transform().Find("Knob"));
    EXPECT_EQ(b->target.Get(), second->transform().Find("Knob"));
    EXPECT_EQ(a->material.Get(), b->material.Get()); // assets are shared
    EXPECT_EQ(door->GetComponent<Follower>()->target.Get(), door->transform().Find("Knob"));

    bundle->Unload(true);
    EXPECT_EQ(TemplateCount(), 0u);
    // Unloading with true removes the template and the material, but not the copies in the scene.
    // The pointers first and a therefore stay usable here, while door must not be touched any
    // more.
    EXPECT_NE(first->GetComponent<Follower>(), nullptr);
    EXPECT_FALSE(a->material); // the shared material went with the bundle
}

TEST_F(PrefabImportTest, PrefabsItCannotBuildAreClearErrorsAndLeaveNothingBehind) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Each entry pairs a prefab with part of the error it must give. The unknown component is
    // located by the path from the prefab root, so Arm under Boss reads 'Boss/Arm'.
    const Case cases[] = {
        {R"({"name": "Boss", "children": [{"name": "Arm", "components": [{"type": "Laser"}]}]})",
         "unknown component type 'Laser' (on 'Boss/Arm')"},
        {R"({"name": "Boss",
              "components": [{"type": "Follower", "fields": {"target": {"ref": "Nowhere"}}}]})",
         "no object at path 'Nowhere'"},
        {R"({"name": "Boss",
              "components": [{"type": "Follower", "fields": {"material": {"asset": "gone.mat"}}}]})",
         "unknown asset 'gone.mat' of type Material"},
        {R"({"name": "Boss", "components": [{"type": "Follower", "fields": {"speed": 3}}]})",
         "Follower has no field 'speed'"},
        {R"({"objects": [{"name": "A"}, {"name": "B"}]})",
         "a prefab is one root object, not a scene's list of objects"},
        {R"(["Boss"])", "the prefab is not a JSON object"},
        {R"({"name": )", "the prefab is not valid JSON"},
    };
    std::vector<bundletest::Asset> assets;
    for (size_t i = 0; i < std::size(cases); ++i)
        assets.push_back({"p" + std::to_string(i) + ".prefab", "Prefab", cases[i].json});
    AssetBundle* bundle = Bundle(assets);
    ASSERT_NE(bundle, nullptr);
    size_t objectsBefore = world->Scenes().GetActiveScene()->RootGameObjects().size();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].reason);
        // Clearing per prefab makes the counts of 1 below belong to this load alone.
        log.Clear();
        std::string name = "p" + std::to_string(i) + ".prefab";
        EXPECT_EQ(bundle->LoadAsset<GameObject>(name), nullptr);
        EXPECT_EQ(log.Count(LogType::Error,
                            "Failed to load asset '" + name + "' from asset bundle 'prefabs.shell3d': "),
                  1);
        EXPECT_EQ(log.Count(LogType::Error, cases[i].reason), 1);
    }
    EXPECT_EQ(TemplateCount(), 0u);
    EXPECT_EQ(world->Scenes().GetActiveScene()->RootGameObjects().size(), objectsBefore);
    EXPECT_EQ(Follower::awakeCount, 0);
}

TEST_F(PrefabImportTest, AnUnknownComponentNamesItselfRightAfterTheBundlePrefix) {
    AssetBundle* bundle =
        Bundle({{"Ship.prefab", "Prefab", R"({"name": "Ship", "components": [{"type": "Warp"}]})"}});
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->LoadAsset("Ship.prefab"), nullptr);
    // Prefix and reason are matched as one string here, which proves that nothing stands between
    // them; the table test above looks for the two separately.
    EXPECT_EQ(
        log.Count(LogType::Error,
                  "Failed to load asset 'Ship.prefab' from asset bundle 'prefabs.shell3d': unknown component "
                  "type 'Warp'"),
        1);
}

} // namespace
