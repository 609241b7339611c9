// Hostile input to the core: documents nested past the limit, malformed tree values, object chains
// far deeper than the C stack allows recursive walks, and time settings that would make a frame
// never end.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/JsonText.h"
#include "tests/support/EngineTest.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// Probe is a component that counts its callbacks and "Ping" messages and has one colour field. The
// fixture registers it so that tree JSON can name it, and its Build helper reduces a document to
// an error text or an empty string. The text tests look for a fragment of the expected error and
// then check that the active scene holds no objects. The chain and time tests create Probes from
// code and read their counters after walks and frames.
class Probe : public Behaviour {
    SHELL_OBJECT(Probe, Behaviour)
public:
    Color tint = Color::White();
    int enables = 0, disables = 0, fixedSteps = 0, pings = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void FixedUpdate() override { ++fixedSteps; }
    void Awake() override {
        // The handler is found by its name and ignores the payload. Registering it in Awake means
        // it exists once the object has first been active.
        RegisterMessageHandler("Ping", [this](const std::any&) { ++pings; });
    }
};

// The colour is the one field declared, so it is the only one the documents below can set. The
// counters change through callbacks and messages alone.
SHELL_DEFINE_TYPE(Probe) {
    type.Field("tint", &Probe::tint);
}

class HostileCoreTest : public shelltest::EngineTest {
protected:
    HostileCoreTest() { RegisterType<Probe>(); }

    // Gives an empty string on success and the error otherwise. It also checks that no roots come
    // back exactly when there is an error, so neither a silent failure nor a half-built tree with
    // an error can pass. Trees that were built stay in the active scene.
    std::string Build(const std::string& text) {
        std::string error;
        std::vector<GameObject*> roots = BuildObjectTree(text, {}, error);
        EXPECT_EQ(roots.empty(), !error.empty()) << error;
        return roots.empty() ? error : "";
    }
};

// A tree of `levels` objects each holding the next as its only child.
std::string NestedTree(int levels) {
    // Each level opens an object and an array, so it costs two levels of nesting. With the leaf,
    // 200 levels nest 401 deep, under the limit of 512, and 2000 levels nest 4001 deep.
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += R"({"name": "n", "children": [)";
    text += R"({"name": "leaf"})";
    for (int i = 0; i < levels; ++i)
        text += "]}";
    return text;
}

TEST_F(HostileCoreTest, DocumentsDeeperThanTheLimitAreRefusedBeforeAnythingIsBuilt) {
    // In the first case the 513th bracket is the first one past the limit, hence column 513. The
    // second is also bad grammar from its second inner brace on, yet the depth error is the one
    // expected. The last has 5000 brackets inside a string, so only the stray bracket in
    // "children" is wrong.
    struct Case {
        std::string text, error;
    } cases[] = {
        {std::string(100000, '[') + std::string(100000, ']'),
         "nests deeper than 512 levels (at line 1, column 513)"},
        {R"({"settings": )" + std::string(100000, '{'), "nests deeper than 512 levels"},
        {NestedTree(2000), "nests deeper than 512 levels"},
        // Brackets inside strings are text, not nesting.
        {R"({"name": ")" + std::string(5000, '[') + R"(", "children": [}])", "syntax error"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(Build(c.text).find(c.error), std::string::npos) << Build(c.text);
        std::string error;
        // The same text goes straight to the parser too, so the refusal does not depend on the
        // tree builder.
        EXPECT_TRUE(ParseJson(c.text, error).is_discarded());
    }
    EXPECT_TRUE(world->Scenes().GetActiveScene()->RootGameObjects().empty());

    ASSERT_EQ(Build(NestedTree(200)), "");
    Transform* t = &world->Scenes().GetActiveScene()->RootGameObjects().front()->transform();
    int depth = 0;
    // Steps down by first children in a loop. Each step is one level, so 200 steps end at the
    // leaf.
    for (; !t->Children().empty(); t = t->Children().front())
        ++depth;
    EXPECT_EQ(depth, 200);
    EXPECT_EQ(t->gameObject().Name(), "leaf");
}

TEST_F(HostileCoreTest, MalformedTreeValuesSayWhatIsWrongAndWhere) {
    // The fragments check the place as well as the fault, as in a/Probe.tint or a.position.x.
    // "#-12345" has the right length, but a sign is not a hexadecimal digit. 1e40 is a whole
    // number too large for an integer and must be refused, not converted. The escape character in
    // the type name must come out as the visible text \x1b.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"name": "a", "components": [{"type": "Probe", "fields": {"tint": "#zzzzzz"}}]})",
         "a/Probe.tint: bad colour '#zzzzzz' (expected \"#RRGGBB\" or \"#RRGGBBAA\" in hexadecimal digits)"},
        {R"({"name": "a", "components": [{"type": "Probe", "fields": {"tint": "#-12345"}}]})",
         "bad colour '#-12345'"},
        {R"({"name": 5})", "\"name\" must be a string, not 5"},
        {R"({"name": "a", "active": "yes"})", "'a': \"active\" must be true or false, not \"yes\""},
        {R"({"name": "a", "layer": 1e40})", "'a': \"layer\" must be an integer"},
        {R"({"name": "a", "components": {"type": "Probe"}})", "'a': \"components\" must be an array"},
        {R"({"name": "a", "children": [{"name": []}]})", "\"name\" must be a string, not []"},
        {R"({"name": "a", "components": [7]})", "'a': a component must be a JSON object"},
        {R"({"name": "a", "components": [{"type": "\u001b[2JProbe"}]})",
         "unknown component type '\\x1b[2JProbe'"},
        {R"({"name": "a", "transform": {"type": 3}})", "'a': \"type\" must be a string, not 3"},
        {R"({"name": "a", "transform": {"position": {"x": "1"}}})", "a.position.x: expected a number"},
        {R"({"name": "a", "components": [{"type": "Probe", "enabled": 0}]})",
         "\"enabled\" must be true or false"},
    };
    for (const Case& c : cases)
        EXPECT_NE(Build(c.text).find(c.error), std::string::npos) << c.text << " -> " << Build(c.text);
    EXPECT_TRUE(world->Scenes().GetActiveScene()->RootGameObjects().empty());
}

TEST_F(HostileCoreTest, BuildListEntriesThatAreNotScenesSayWhatTheyAre) {
    // A folder with a scene file's name exists on disk but cannot be read as a file.
    std::filesystem::create_directories(temp.Path() / "folder.json");
    std::ofstream(temp / "build.json") << R"(["folder.json"])";
    // The list itself is valid, so it loads. The bad entry is looked for in the log only after the
    // scene was requested and a frame ran.
    ASSERT_TRUE(world->Scenes().LoadBuildList(temp.Path().string()));
    world->Scenes().LoadScene(0);
    Frame();
    EXPECT_EQ(log.Count(LogType::Error, "Failed to load scene 'folder.json': the file cannot be read"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "not a regular file"), 1);
    // A failed read must not be reported a second time as bad JSON.
    EXPECT_EQ(log.Count(LogType::Error, "not valid JSON"), 0);

    // The build list obeys the same nesting limit as a tree. The temporary stream closes at the
    // end of the statement, so the file is complete before it is loaded.
    std::ofstream(temp / "build.json") << std::string(600, '[');
    EXPECT_FALSE(world->Scenes().LoadBuildList(temp.Path().string()));
    EXPECT_EQ(log.Count(LogType::Error, "build.json': nests deeper than 512 levels (at line 1, column 513)."),
              1);
}

TEST_F(HostileCoreTest, ChainsDeeperThanTheStackWalkWithoutRecursion) {
    constexpr int kDepth = 20000;
    GameObject* root = GameObject::Create("root");
    Transform* last = &root->transform();
    // Each object becomes the child of the one before and sits 1 unit along x from it, so the
    // leaf's world x is the sum of 20000 ones.
    for (int i = 0; i < kDepth; ++i) {
        GameObject* go = GameObject::Create("n");
        go->AddComponent<Probe>();
        go->transform().SetParent(last, false);
        go->transform().SetLocalPosition({1, 0, 0});
        last = &go->transform();
    }
    auto* leaf = last->gameObject().GetComponent<Probe>();
    EXPECT_FLOAT_EQ(last->Position().x, float(kDepth));

    // The leaf was enabled once when its Probe was added. Switching the root off and on therefore
    // gives one disable and a second enable, which must travel the whole chain.
    root->SetActive(false);
    EXPECT_FALSE(last->gameObject().ActiveInHierarchy());
    EXPECT_EQ(leaf->disables, 1);
    root->SetActive(true);
    EXPECT_EQ(leaf->enables, 2);

    // The root has no Probe of its own, so the count is 20000 and not 20001, and the first match
    // is the root's only child.
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), size_t(kDepth));
    EXPECT_EQ(root->GetComponentInChildren<Probe>(),
              root->transform().Children().front()->gameObject().GetComponent<Probe>());
    BroadcastMessage(root, "Ping", {});
    EXPECT_EQ(leaf->pings, 1);

    GameObject* copy = Instantiate(*root);
    EXPECT_EQ(copy->GetComponentsInChildren<Probe>().size(), size_t(kDepth));
    root->transform().SetLocalPosition({0, 5, 0}); // marks the whole chain
    // The leaf's position was already read above, so this shows that a move of the root reaches a
    // descendant whose world position had been worked out before.
    EXPECT_FLOAT_EQ(last->Position().y, 5.0f);

    // The chain is torn down in both ways: the original at the end of a frame and the copy at
    // once. The handle can be asked about the leaf after it is gone, which the raw pointer cannot.
    HandleBase leafHandle(leaf);
    world->Destroy(root);
    Frame();
    EXPECT_FALSE(leafHandle.IsAlive());
    world->DestroyImmediate(copy);
}

TEST_F(HostileCoreTest, TimeSettingsThatWouldNeverEndAFrameAreClamped) {
    auto* probe = GameObject::Create("p")->AddComponent<Probe>();
    Time::SetTimeScale(1e30f);
    EXPECT_EQ(Time::TimeScale(), kMaxTimeScale);
    // A value that is not a number cannot be clamped. It is refused with an error, and the earlier
    // setting stays.
    Time::SetTimeScale(std::nanf(""));
    EXPECT_EQ(Time::TimeScale(), kMaxTimeScale);
    EXPECT_EQ(log.Count(LogType::Error, "Time.timeScale must be a number"), 1);
    Time::SetFixedDeltaTime(1e-30f);
    EXPECT_EQ(Time::FixedDeltaTime(), kMinFixedDeltaTime);
    Time::SetFixedDeltaTime(std::nanf(""));
    EXPECT_EQ(log.Count(LogType::Error, "Time.fixedDeltaTime must be a positive number"), 1);
    EXPECT_EQ(Time::FixedDeltaTime(), kMinFixedDeltaTime);

    Frame(1.0); // 1/3 s x 100 at 0.1 ms steps would be 333,333 fixed steps
    EXPECT_EQ(probe->fixedSteps, kMaxFixedStepsPerFrame);
    // The second frame adds exactly one more full quota, so time left over from the first does not
    // lift the limit.
    Frame(1.0);
    EXPECT_EQ(probe->fixedSteps, 2 * kMaxFixedStepsPerFrame);

    // The input is 2^30 + 1. The next power, 2^31, does not fit a signed 32-bit integer, so the
    // result stops at 2^30 although that is below the input.
    EXPECT_EQ(Mathf::NextPowerOfTwo(1073741825), 1 << 30);
    EXPECT_EQ(Mathf::NextPowerOfTwo(INT32_MAX), 1 << 30);
    EXPECT_EQ(Mathf::NextPowerOfTwo(1000), 1024);
}

} // namespace
