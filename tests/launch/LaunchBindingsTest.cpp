// The launch module's script exposure: scripts read and set the global manager's settings, listen to
// the return to the foreground, enter modules once each, and reach the logo, loading sounds and 2D
// layer scaler on scene objects.
#include "launch/bindings/LaunchBindings.h"

#include "engine/core/GameObject.h"
#include "engine/script/Bindings.h"
#include "engine/script/bindings/UiBindings.h"
#include "engine/ui/CanvasScaler.h"
#include "launch/GlobalManager.h"
#include "launch/LaunchTypes.h"
#include "launch/LogoAnim.h"
#include "launch/ModuleManager.h"
#include "launch/Native2DLayerScaler.h"
#include "platform/PlatformTypes.h"
#include "tests/platform/FakeSdk.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LuaTestState.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace shell;

namespace shelltest {
namespace {

// The fixture runs Lua chunks against the same world the C++ checks read, so a value set from a
// script can be verified on the native object and the other way round.
class LaunchBindingsTest : public EngineTest {
protected:
    LaunchBindingsTest() {
        RegisterPlatformTypes();
        RegisterLaunchTypes();
    }
    // Declared before the Lua state, so it is constructed first and destroyed last: script calls
    // find the fake SDK for as long as the state lives.
    ScopedFakeSdk sdk;
    // The canvas classes come along for the scaler's reference.
    LuaTestState lua{[](script::Bindings& bindings) {
        script::OpenCanvasBindings(bindings);
        OpenLaunchBindings(bindings);
    }};
};

TEST_F(LaunchBindingsTest, ScriptsDriveTheGlobalManagers) {
    // Names assigned without "local" become Lua globals, which is how the later Eval calls can
    // read resumes, first and again.
    lua.Run(R"(
        resumes = 0
        local g = GlobalManager.Instance
        g.resumeShowAd = false
        g.onAppResume:AddListener(function() resumes = resumes + 1 end)
        g:OnApplicationWillEnterForeground()
        first = ModuleManager.Instance:EnterModule('home', false)
        again = ModuleManager.Instance:EnterModule('home', true)
    )");
    EXPECT_EQ(lua.Eval("resumes"), "1");
    EXPECT_FALSE(GlobalManager::Instance()->resumeShowAd);
    EXPECT_EQ(lua.Eval("first"), "false");
    // This call asked for an ad, but "home" was already the current module, so it ended early.
    EXPECT_EQ(lua.Eval("again"), "false");
    EXPECT_EQ(lua.Eval("ModuleManager.Instance.currentModuleName"), "home");
    EXPECT_EQ(sdk->Count("sendScreenEvent(home)"), 1) << "reported once";
    EXPECT_EQ(lua.Eval("GlobalMessageManager.Instance ~= nil"), "true");
}

TEST_F(LaunchBindingsTest, ScriptsReachTheLaunchComponents) {
    // The objects must exist before the chunk runs, because the script finds them by name.
    GameObject* layer = GameObject::Create("Layer");
    auto* scaler = layer->AddComponent<Native2DLayerScaler>();
    GameObject::Create("Canvas")->AddComponent<CanvasScaler>();
    GameObject::Create("Logo")->AddComponent<LogoAnim>();
    // An unset reference reads as nil in Lua. After the assignment the native scaler must hold the
    // canvas found by the script.
    lua.Run(R"(
        local s = Engine.GameObject.Find('Layer'):GetComponent(Native2DLayerScaler)
        assert(s.referenceCanvas == nil)
        s.referenceCanvas = Engine.GameObject.Find('Canvas'):GetComponent(Engine.UI.CanvasScaler)
        local logo = Engine.GameObject.Find('Logo'):GetComponent(LogoAnim)
        logo.autoPlay = true
        logo:Stop()
        assert(logo.loading_1 == nil and logo.index_ == 0)
    )");
    // Stops the test here if the reference is unset, since the next line dereferences it.
    ASSERT_TRUE(scaler->referenceCanvas);
    EXPECT_EQ(scaler->referenceCanvas->gameObject().Name(), "Canvas");
    EXPECT_TRUE(GameObject::Find("Logo")->GetComponent<LogoAnim>()->autoPlay);
    EXPECT_EQ(lua.Eval("LoadingAudio ~= nil"), "true");
}

} // namespace
} // namespace shelltest
