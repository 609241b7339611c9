// The bindings every Lua state gets: later declarations of Engine.Transform and Engine.UI.RectTransform
// (the tween shortcuts, TransformExtension) add to the core classes instead of replacing them, and the
// audio, physics and tweening classes are there.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/script/LuaState.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "tests/scripting/ScriptHostTest.h"

#include <gtest/gtest.h>

namespace {

// Runs Lua code in a fresh state holding every binding set, then checks the effects on the C++
// objects. The constructor starts the script host and installs its sets in the order given, engine
// classes first and host classes after. Scripts find their objects by name, so each test creates
// and names them before calling Run.
class ScriptBindingsTest : public shelltest::EngineTest {
protected:
    ScriptBindingsTest() {
        for (const auto& bindings : shelltest::StartScriptHost())
            EXPECT_TRUE(lua.Install(bindings).LogIfError());
    }
    void Run(const std::string& code) {
        engine::script::ScriptResult result = lua.DoString(code, "=test");
        // A failed assertion leaves only this helper; the calling test carries on with its
        // remaining checks.
        ASSERT_TRUE(result.Ok()) << result.Message();
    }

    engine::script::LuaState lua;
};

TEST_F(ScriptBindingsTest, TransformsCarryTheCoreTheTweenAndTheExtensionMethods) {
    engine::GameObject* go = engine::GameObject::Create("moved");
    go->transform().SetLocalScale({4, 5, 6});
    engine::GameObject* panel = engine::GameObject::Create("panel");
    auto* rect = panel->AddComponent<engine::RectTransform>();
    Run(R"(
        local t = Engine.GameObject.Find('moved').transform
        t:SetPosition(1, 2, 3)
        t:SetPosX(10)
        t:SetLocalScaleY(50)
        TransformExtension.SetLocalPosZ(t, 30)
        t:DOMoveY(7, 1)
        local r = Engine.GameObject.Find('panel'):GetComponent(Engine.UI.RectTransform)
        r:SetPosY(-1)
        r:SetWidth(120)
        TransformExtension.SetAnchoredPosX(r, 8)
        assert(r:DOKill() == 0)
        assert(Engine.AudioSource and Engine.Physics2D and Engine.LayerMask and Tween.Sequence and Tween.Ease)
    )");
    // The script sets (1, 2, 3), then x to 10 and local z to 30. The object has no parent, so
    // world and local positions agree. DOMoveY has only been started and no frame has passed, so y
    // is still 2.
    EXPECT_EQ(go->transform().LocalPosition(), engine::Vector3(10, 2, 30));
    EXPECT_EQ(go->transform().LocalScale(), engine::Vector3(4, 50, 6));
    EXPECT_TRUE(engine::Tween::IsTweening(&go->transform()));
    EXPECT_EQ(rect->Position().y, -1.0f);
    EXPECT_EQ(rect->SizeDelta().x, 120.0f);
    EXPECT_EQ(rect->AnchoredPosition().x, 8.0f);
}

} // namespace
