// The composition root registers every component type of the app: a scene naming each registered
// component type builds, in the test binary and in the player, with each component created by name.
#include "app/App.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LuaTestState.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/wait.h>
#include <utility>

namespace shelltest {
namespace {

// Every registered type that a scene can add by name: concrete components (abstract ones make
// nothing), and transform types as an object's transform.
std::vector<const engine::TypeInfo*> ComponentTypes() {
    std::vector<const engine::TypeInfo*> types;
    for (const engine::TypeInfo* type : engine::TypeRegistry::All())
        if (type->createComponent && std::unique_ptr<engine::Component>(type->createComponent()))
            types.push_back(type);
    return types;
}

bool IsTransform(const engine::TypeInfo& type) {
    return type.IsA(engine::Transform::StaticType());
}

// One object per type, named after it, carrying it as a component (or as its transform).
std::string SceneOfEveryType() {
    nlohmann::json objects = nlohmann::json::array();
    for (const engine::TypeInfo* type : ComponentTypes()) {
        nlohmann::json object = {{"name", type->name}};
        if (IsTransform(*type))
            object["transform"] = {{"type", type->name}};
        else
            object["components"] = nlohmann::json::array({{{"type", type->name}}});
        objects.push_back(object);
    }
    return nlohmann::json{{"objects", objects}}.dump(2);
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// The smallest script host an app package can have: an empty support script and main script, in
// the Lua bundles the host opens at start.
void WriteScriptHost(const std::filesystem::path& package) {
    const std::filesystem::path lua = package / "StreamingAssets/lua";
    std::filesystem::create_directories(lua);
    for (auto [key, file] : {std::pair{"lua", "ShellSupport.lua"}, std::pair{"lua_comm", "Comm/Main.lua"}}) {
        engine::BundleWriter writer(std::string(key) + ".shell3d");
        std::string error;
        ASSERT_TRUE(writer.Add(std::string(file) + ".bytes", "TextAsset", std::string_view(""), "", error))
            << error;
        ASSERT_TRUE(writer.Write(lua / (std::string(key) + ".shell3d"), error)) << error;
    }
}

class AppTypesTest : public EngineTest {
protected:
    AppTypesTest() { shell::StartApp(); }
};

TEST_F(AppTypesTest, TheAppRegistersTheComponentsOfEveryModule) {
    std::set<std::string> names;
    for (const engine::TypeInfo* type : ComponentTypes())
        names.insert(type->name);
    for (const char* expected : {"Transform",
                                 "SpriteRenderer",
                                 "Camera",
                                 "RectTransform",
                                 "Canvas",
                                 "Image",
                                 "BoxCollider2D",
                                 "Rigidbody",
                                 "AudioSource",
                                 "PluginManager",
                                 "LuaManager",
                                 "LuaBehaviour",
                                 "MessengerHelper",
                                 "PoolManager",
                                 "Report",
                                 "AudioManager",
                                 "AppUpdateAndDownloader",
                                 "SpriteDrag",
                                 "RenderTexturePainter",
                                 "MainAppLaunchController",
                                 "GlobalManager"})
        EXPECT_TRUE(names.count(expected)) << expected;
}

TEST_F(AppTypesTest, ScriptsReachAClassOfEveryModule) {
    LuaTestState lua(&shell::OpenAppBindings);
    for (const char* name :
         {"PluginManager", "SQLiteExtension.SQLite", "Shell.Util", "ResManager", "Shell.AppConst",
          "AppUpdateAndDownloader", "PlumeUtils.RenderTexturePainter", "GlobalManager", "ModuleManager"})
        EXPECT_EQ(lua.Eval("type(" + std::string(name) + ")"), "table") << name;
}

TEST_F(AppTypesTest, ASceneNamingEveryComponentTypeBuildsEachByName) {
    WriteScriptHost(temp.Path() / "app");
    std::string error;
    std::vector<engine::GameObject*> roots = engine::BuildObjectTree(SceneOfEveryType(), {}, error);
    ASSERT_TRUE(error.empty()) << error;
    // A singleton's second instance gives its object up in Awake (and its root is not returned);
    // the first lives on its persistent object. So: every live component afterwards, in every scene.
    EXPECT_LE(roots.size(), ComponentTypes().size());
    std::set<const engine::TypeInfo*> live;
    for (engine::Scene* scene : world->Scenes().AllScenes())
        for (engine::GameObject* root : scene->RootGameObjects())
            for (engine::Component* c : root->GetComponentsInChildren(engine::Component::StaticType(), true))
                live.insert(&c->Type());
    for (const engine::TypeInfo* type : ComponentTypes())
        EXPECT_TRUE(live.count(type)) << type->name;
    EXPECT_EQ(log.Count(engine::LogType::Error, "unknown component type"), 0);
}

TEST_F(AppTypesTest, ThePlayerBuildsTheSameScene) {
    const std::filesystem::path package = temp.Path() / "package";
    WriteFile(package / "scenes/build.json", R"(["Everything.json"])");
    WriteFile(package / "scenes/Everything.json", SceneOfEveryType());
    WriteScriptHost(package);
    const std::string command = std::string(SHELLPLAY_PROGRAM) + " '" + package.string() + "' --data '" +
                                (temp / "data") + "' --cache '" + (temp / "cache") + "' --frames 2 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 4096> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), n);
    const int status = pclose(pipe);
    // The player built the scene: no type of it was unknown to the player. (A component of a bare
    // package may still log an error in its Awake, which fails the run itself: exit 1.)
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << output;
    EXPECT_EQ(output.find("Failed to load scene 'Everything'"), std::string::npos) << output;
    EXPECT_EQ(output.find("unknown component type"), std::string::npos) << output;
}

} // namespace
} // namespace shelltest
