// Scenes and object trees: single and additive loads, persistent objects, the scene-loaded
// notification, tree JSON with references and its errors, Instantiate, singletons and messages.
#include "engine/core/Scene.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Singleton.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineTest.h"

#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;

namespace {

// The tests build object trees from JSON text and scene files, copy them and send them messages,
// then check the objects, references and notifications that result. Mover carries one field of
// each kind that the JSON sets, Manager claims a singleton in Awake, and Listener collects the
// text it is sent. The fixture registers Mover and Manager because documents name them, while
// Listener is added from code. The scene-load test runs a frame after each request before it looks
// at the outcome.
class Mover : public Behaviour {
    SHELL_OBJECT(Mover, Behaviour)
public:
    float speed = 1;
    int lives = 3;
    std::string label;
    Color tint = Color::White();
    Handle<Transform> target;
    Handle<Mover> buddy;
    std::vector<Handle<GameObject>> waypoints;
    std::vector<float> weights;
    // Not declared as a field below, so no document can set it. A true value can only come from
    // the component's own Awake.
    bool awakeSawTarget = false;
    void Awake() override { awakeSawTarget = target.IsAlive(); }
};

SHELL_DEFINE_TYPE(Mover) {
    type.Field("speed", &Mover::speed)
        .Field("lives", &Mover::lives)
        .Field("label", &Mover::label)
        .Field("tint", &Mover::tint)
        .Field("target", &Mover::target)
        .Field("buddy", &Mover::buddy)
        .Field("waypoints", &Mover::waypoints)
        .Field("weights", &Mover::weights);
}

class Manager : public Behaviour, public Singleton<Manager> {
    SHELL_OBJECT(Manager, Behaviour)
public:
    void Awake() override {
        // A refused instance has its object destroyed by the claim, so Awake returns without doing
        // anything more.
        if (!ClaimSingleton())
            return;
        ready = true;
    }
    bool ready = false;
};

SHELL_DEFINE_TYPE(Manager) {}

// Each "ref" is a path from the tree's root: "Arm/Hand" is a grandchild and the empty path is the
// root itself. Adding "component" picks a component on that object. The references point at
// children that come later in the text, so they can be resolved only once the whole tree exists.
const char* kPrefab = R"({
  "name": "Hero", "layer": 5, "tag": "Player",
  "transform": {"position": [1, 2, 0], "rotation": [0, 0, 90], "scale": [2, 2, 1]},
  "components": [{"type": "Mover", "fields": {
      "speed": 2.5, "lives": 7, "label": "hi", "tint": "#FF000080",
      "target": {"ref": "Arm/Hand"}, "buddy": {"ref": "Arm", "component": "Mover"},
      "waypoints": [{"ref": ""}, {"ref": "Arm"}], "weights": [0.5, 1]}}],
  "children": [{"name": "Arm", "active": false, "components": [{"type": "Mover"}],
                "children": [{"name": "Hand"}]}]
})";

class SceneTest : public shelltest::EngineTest {
protected:
    // The scene files below name the test's own component types.
    SceneTest() {
        RegisterType<Mover>();
        RegisterType<Manager>();
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // load reads it.
    void WriteScene(const std::string& file, const std::string& json) { std::ofstream(temp / file) << json; }
};

TEST_F(SceneTest, TreeJsonSetsFieldsAndReferencesBeforeAwake) {
    std::string error;
    auto roots = BuildObjectTree(kPrefab, {}, error);
    ASSERT_EQ(roots.size(), 1u) << error;
    GameObject* hero = roots[0];
    auto* m = hero->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(hero->Layer(), 5);
    EXPECT_EQ(hero->Tag(), "Player");
    EXPECT_FLOAT_EQ(m->speed, 2.5f);
    EXPECT_EQ(m->lives, 7);
    EXPECT_EQ(m->label, "hi");
    // The last two digits of the colour, 80 in hexadecimal, are the alpha: 128 of 255, about
    // 0.502.
    EXPECT_NEAR(m->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(m->target.Get(), hero->transform().Find("Arm/Hand"));
    // Awake must find the reference already set, so waking comes after all references of the tree
    // are resolved.
    EXPECT_TRUE(m->awakeSawTarget);
    EXPECT_EQ(m->buddy.Get(), hero->transform().Find("Arm")->gameObject().GetComponent<Mover>());
    ASSERT_EQ(m->waypoints.size(), 2u);
    EXPECT_EQ(m->waypoints[0].Get(), hero);
    EXPECT_EQ(m->weights, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_FALSE(hero->transform().Find("Arm")->gameObject().ActiveSelf());
    // The reference to Arm's Mover works although that component has not woken, because Arm is
    // inactive.
    EXPECT_FALSE(m->buddy->IsAwake()) << "inactive children do not wake";
    EXPECT_NEAR(hero->transform().LocalEulerAngles().z, 90, 1e-3);
}

TEST_F(SceneTest, TreeJsonErrorsLeaveNothingBehind) {
    // The cases fail at different stages: parsing, type lookup, field names and values, then
    // references. A bad path can be noticed only against a tree that exists, so objects already
    // made must be removed again.
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {"{not json", "not valid JSON"},
        {R"({"name": "a", "components": [{"type": "NoSuchThing"}]})", "unknown component type 'NoSuchThing'"},
        {R"({"name": "a", "components": [{"type": "Mover", "fields": {"speed": "fast"}}]})",
         "expected a number"},
        {R"({"name": "a", "components": [{"type": "Mover", "fields": {"nope": 1}}]})", "has no field 'nope'"},
        {R"({"name": "a", "components": [{"type": "Mover", "fields": {"target": {"ref": "X"}}}]})",
         "no object at path 'X'"},
        {R"({"name": "a", "components": [{"type": "Mover", "fields": {"tint": [1, 2]}}]})",
         "expected 4 numbers"},
        {R"({"name": "a", "components": [{"type": "Mover", "fields": {"target": {"asset": "t"}}}]})",
         "unknown asset 't'"},
        {R"({"name": "a", "children": [5]})", "is not a JSON object"},
    };
    for (auto& c : cases) {
        std::string error;
        auto roots = BuildObjectTree(c.json, {}, error);
        EXPECT_TRUE(roots.empty()) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " -> " << error;
        // Checked after each case, so leftovers are blamed on the document that caused them.
        EXPECT_EQ(world->Scenes().GetActiveScene()->RootCount(), 0) << c.json;
    }
}

TEST_F(SceneTest, TreeJsonReturnsOnlyTheRootsThatSurviveTheirAwake) {
    std::string error;
    auto roots = BuildObjectTree(R"({"objects": [{"name": "first", "components": [{"type": "Manager"}]},
                                                 {"name": "second", "components": [{"type": "Manager"}]}]})",
                                 {}, error);
    ASSERT_TRUE(error.empty()) << error;
    // The first Manager claims the singleton and the second is refused. The list must leave out
    // the destroyed object, or the caller would get a dangling pointer.
    ASSERT_EQ(roots.size(), 1u) << "the second manager destroyed its own object in Awake";
    EXPECT_EQ(roots[0]->GetComponent<Manager>(), Manager::Instance());
}

TEST_F(SceneTest, InstantiateCopiesFieldsAndRedirectsInnerReferences) {
    std::string error;
    // at(0) throws when the build failed, which ends the test before an invalid pointer is used.
    GameObject* hero = BuildObjectTree(kPrefab, {}, error).at(0);
    GameObject* outside = GameObject::Create("outside");
    // Becomes waypoint 2, after the root and Arm, and is the only reference that leaves the tree.
    hero->GetComponent<Mover>()->waypoints.push_back(Handle<GameObject>(outside));
    GameObject* copy = Instantiate(*hero);
    ASSERT_NE(copy, hero);
    EXPECT_EQ(copy->Name(), "Hero(Clone)");
    auto* m = copy->GetComponent<Mover>();
    EXPECT_EQ(m->lives, 7);
    EXPECT_EQ(m->target.Get(), copy->transform().Find("Arm/Hand")) << "inner reference points into the copy";
    EXPECT_EQ(m->waypoints[0].Get(), copy);
    EXPECT_EQ(m->waypoints[2].Get(), outside) << "outer reference kept";
    EXPECT_EQ(copy->transform().LocalPosition(), Vector3(1, 2, 0));
    // The flag is no declared field, so the copy's own Awake set it, with its target already
    // redirected.
    EXPECT_TRUE(m->awakeSawTarget);
}

TEST_F(SceneTest, SingleLoadsReplaceScenesButKeepPersistentObjects) {
    WriteScene("A.json", R"({"objects": [{"name": "inA"}]})");
    WriteScene("B.json", R"({"objects": [{"name": "inB"}]})");
    // The position in this list is the build index: A is 0 and B is 1. Scenes are named after
    // their file without the extension.
    std::ofstream(temp / "build.json") << R"(["A.json", "B.json"])";
    ASSERT_TRUE(world->Scenes().LoadBuildList(temp.Path().string()));
    std::vector<std::pair<std::string, LoadSceneMode>> loaded;
    world->Scenes().SceneLoaded().Add([&](Scene& s, LoadSceneMode m) { loaded.emplace_back(s.Name(), m); });

    world->Scenes().LoadScene(0);
    Frame();
    // Created while A is the active scene, so without the next line it would go when A is
    // replaced.
    GameObject* keeper = GameObject::Create("keeper");
    DontDestroyOnLoad(keeper);
    // A handle, because the object is destroyed by the single load below and a raw pointer could
    // not tell.
    Handle<GameObject> inA(GameObject::Find("inA"));
    ASSERT_TRUE(inA);

    world->Scenes().LoadScene("B", LoadSceneMode::Additive);
    Frame();
    EXPECT_TRUE(inA) << "additive keeps the loaded scene";
    // An additive load does not change which scene is active.
    EXPECT_EQ(world->Scenes().GetActiveScene()->Name(), "A");
    // B is already loaded additively at this point. The single load still loads it anew and
    // replaces both scenes, and the listener hears of B a second time.
    world->Scenes().LoadScene(1, LoadSceneMode::Single);
    Frame();
    EXPECT_FALSE(inA);
    EXPECT_EQ(GameObject::Find("keeper"), keeper);
    EXPECT_NE(GameObject::Find("inB"), nullptr);
    EXPECT_EQ(world->Scenes().GetActiveScene()->BuildIndex(), 1);
    EXPECT_EQ(loaded, (std::vector<std::pair<std::string, LoadSceneMode>>{{"A", LoadSceneMode::Single},
                                                                          {"B", LoadSceneMode::Additive},
                                                                          {"B", LoadSceneMode::Single}}));
}

TEST_F(SceneTest, SingletonCreatesPersistentManagerAndRejectsDuplicates) {
    // Asked before Instance(), which would create the manager.
    EXPECT_FALSE(Manager::IsInited());
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    // With no manager yet, Instance() makes an object named after the type in brackets and puts it
    // in the persistent scene, where single loads leave it alone.
    EXPECT_EQ(m->gameObject().Name(), "[Manager]");
    EXPECT_EQ(m->gameObject().GetScene(), world->Scenes().PersistentScene());
    EXPECT_EQ(Manager::Instance(), m);
    GameObject* dup = GameObject::Create("dup");
    Handle<GameObject> dupHandle(dup);
    // The claim fails in Awake, inside AddComponent, and destroys the object. The caller gets null
    // instead of a pointer to a dead component.
    EXPECT_EQ(dup->AddComponent<Manager>(), nullptr);
    EXPECT_FALSE(dupHandle) << "a second instance destroys its own object at once";
    EXPECT_EQ(Manager::Instance(), m);
    // Destroying the holder frees the claim. Calling Instance() here would make a new manager, so
    // only IsInited is asked.
    DestroyImmediate(&m->gameObject());
    EXPECT_FALSE(Manager::IsInited()) << "IsInited never creates";
}

class Listener : public Behaviour {
    SHELL_OBJECT(Listener, Behaviour)
public:
    void Awake() override {
        // The cast throws unless the payload holds exactly a std::string, so direct senders wrap
        // their literals in one. Posted text arrives as a std::string too.
        RegisterMessageHandler("OnPing",
                               [this](const std::any& p) { got.push_back(std::any_cast<std::string>(p)); });
    }
    std::vector<std::string> got;
};
SHELL_DEFINE_TYPE(Listener) {}

TEST_F(SceneTest, MessagesReachHandlersAndQueuedOnesArriveOnTheMainLoop) {
    // PostMessage finds its target by this name, while SendMessage takes the object itself.
    GameObject* go = GameObject::Create("[Receiver]");
    auto* a = go->AddComponent<Listener>();
    auto* b = go->AddComponent<Listener>();
    EXPECT_TRUE(SendMessage(go, "OnPing", std::string("direct")));
    EXPECT_FALSE(SendMessage(go, "OnUnknown", std::string("x"))) << "no handler is not an error";
    EXPECT_EQ(a->got, std::vector<std::string>{"direct"});
    // Both components on the object have a handler, and one send reaches both.
    EXPECT_EQ(b->got, std::vector<std::string>{"direct"});

    std::thread other([&] { world->PostMessage("[Receiver]", "OnPing", "queued"); });
    // Joining first makes sure the message is already queued, so the next check shows that it
    // waits for the main loop and not that the thread was slow.
    other.join();
    EXPECT_EQ(a->got.size(), 1u) << "not delivered until the main loop runs";
    Frame();
    EXPECT_EQ(a->got, (std::vector<std::string>{"direct", "queued"}));
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(SceneTest, MessagesNeverReachAnInactiveObject) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* go = GameObject::Create("[Receiver]");
    go->transform().SetParent(&parent->transform());
    // Added while the object is active, so Awake has registered the handler. The refusals below
    // come from inactivity and not from a missing handler.
    auto* listener = go->AddComponent<Listener>();
    go->SetActive(false);
    EXPECT_FALSE(SendMessage(go, "OnPing", std::string("inactive")));
    go->SetActive(true);
    // The object's own flag is on again here. Only the parent makes it inactive, and that must
    // block messages just the same.
    parent->SetActive(false);
    EXPECT_FALSE(SendMessage(go, "OnPing", std::string("inactive parent")));
    world->PostMessage("[Receiver]", "OnPing", "queued");
    // The queue is worked through while the parent is still inactive, so the posted text must not
    // reach the listener.
    Frame();
    EXPECT_TRUE(listener->got.empty()) << "got " << listener->got.size() << " messages";
    parent->SetActive(true);
    // Once the parent is active the same handler answers again, without having been registered
    // anew.
    EXPECT_TRUE(SendMessage(go, "OnPing", std::string("active")));
    EXPECT_EQ(listener->got, std::vector<std::string>{"active"});
}

} // namespace
