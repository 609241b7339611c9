// The activity toolkit's script exposure: a script drives a drag veto through an event whose
// listener returns a value, receives hover colliders as a Lua array, builds a particle config and
// emitter, and reaches the atlas, mask, sprite, touch and mirror classes with their enumerations.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/script/Bindings.h"
#include "engine/script/LuaState.h"
#include "engine/script/bindings/EngineBindings.h"
#include "scripting/LuaValues.h"
#include "tests/toolkit/ToolkitTest.h"
#include "toolkit/bindings/ToolkitBindings.h"
#include "toolkit/drag/SpriteDrag.h"

#include <gtest/gtest.h>
#include <memory>

using namespace engine;

namespace shelltest {
namespace {

class ActivityBindingsTest : public ToolkitTest {
protected:
    ActivityBindingsTest() {
        auto engineClasses = std::make_shared<script::Bindings>();
        script::OpenEngineBindings(*engineClasses);
        auto toolkit = std::make_shared<script::Bindings>();
        shell::OpenToolkitBindings(*toolkit);
        EXPECT_TRUE(lua.Install(engineClasses).LogIfError());
        EXPECT_TRUE(lua.Install(toolkit).LogIfError());
    }
    void Run(const std::string& code) {
        script::ScriptResult result = lua.DoString(code, "=test");
        ASSERT_TRUE(result.Ok()) << result.Message();
    }

    script::LuaState lua;
};

TEST_F(ActivityBindingsTest, ScriptsVetoDragsAndReadHoverColliders) {
    MainCamera(1.0f);
    GameObject* piece = GameObject::Create("Piece");
    piece->AddComponent<BoxCollider2D>()->size = {0.5f, 0.5f};
    piece->SetLayer(8);
    auto* drag = piece->AddComponent<shell::SpriteDrag>();
    GameObject* target = GameObject::Create("Target"); // behind the piece
    target->transform().SetPosition({0, 0, 1});
    target->AddComponent<BoxCollider2D>();
    Frame();
    Run(R"(
        local drag = Engine.GameObject.Find('Piece'):GetComponent(SpriteDrag)
        allow = false
        hovered = nil
        drag.sendHoverEvent = true
        drag.dropRayCastMask = 1
        drag.backEffect = DragBackEffect.TweenScale
        assert(TriggerType.Range == 2 and MaskType.MaskedCanRotate == 2)
        drag.DragValidCheckEvent:AddListener(function() return allow end)
        drag.OnHoverColliderAction:AddListener(function(d, colliders)
            hovered = #colliders .. ' ' .. colliders[1].gameObject.name
        end)
    )");
    auto& input = InputSystem::Current();
    input.InjectTouchDown(0, {100, 100});
    Frame();
    Frame();
    EXPECT_FALSE(drag->canDrag()); // the Lua listener said no
    Run("allow = true");
    Frame();
    EXPECT_TRUE(drag->isDragging());
    Run("assert(hovered == '1 Target', tostring(hovered))");
    EXPECT_EQ(drag->backEffect, shell::SpriteDrag::TweenScale);
}

TEST_F(ActivityBindingsTest, ColliderArrayPayloadsReachLuaAsArrays) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    std::vector<Collider2D*> colliders{a->AddComponent<BoxCollider2D>(), b->AddComponent<BoxCollider2D>()};
    Run("function count(list) return #list .. list[2].gameObject.name end");
    lua_State* L = lua.L();
    lua_getglobal(L, "count");
    shell::PushAny(L, std::any(colliders));
    ASSERT_EQ(lua_pcall(L, 1, 1, 0), 0) << lua_tostring(L, -1);
    EXPECT_STREQ(lua_tostring(L, -1), "2B");
    lua_pop(L, 1);
}

TEST_F(ActivityBindingsTest, ScriptsBuildParticlesAtlasesAndReachEveryFamily) {
    Run(R"(
        local config = Particle2DConfig()
        config.maxParticles = 40
        config.lifespan = 2
        config.lifespanVariance = 0
        config:SetLifeColors({Engine.Color(1, 0, 0, 1), Engine.Color(0, 0, 1, 0)}, {0, 1})
        local mid = config:EvaluateLifeColor(0.5)
        assert(math.abs(mid.r - 0.5) < 1e-5 and math.abs(mid.a - 0.5) < 1e-5)
        local emitter = Particle2D()
        emitter:Init(nil, false)
        emitter:SetParticle2DConfigVO(config, false)
        assert(emitter.capacity == 40 and emitter.emissionRate == 20)
        assert(#emitter.vertices == 160 and #emitter.uvs == 160 and #emitter.colors == 160)
        assert(emitter.colors[1] == Engine.Color32(255, 255, 255, 255))
        emitter:Populate(10)
        assert(emitter.numParticles == 10)
        emitter:Play(3)
        assert(emitter.emissionTime == 3 and emitter.isEmitting)
        assert(Particle2D.MAX_NUM_PARTICLES == 16383)

        local atlas = TextureFrames()
        local frame = TextureFrame()
        frame.name = 'star'
        frame.rect = Engine.Rect(0, 0, 64, 32)
        frame.frameSize = Engine.Rect(0, 0, 64, 32)
        atlas.frames = {frame}
        assert(atlas:GetTextureFrame('star') == frame)
        local go = Engine.GameObject('Quad')
        local quad = go:AddComponent(SpriteFrame)
        quad.textureFrames = atlas
        quad.pivot = Engine.Vector2(0.5, 0.5)
        quad:CreateQuad()
        quad.frameName = 'star'
        assert(quad.frame == frame and quad.isCreatedMesh)
        local u = go:AddComponent(USprite)
        u.skewX = 3
        assert(u.skewX == 0)
        assert(SpriteMask and SpriteMask2 and SpriteLayerInputManager and SpriteLayerInputManager.TouchEvent)
        assert(PlumeUtilsMirrorReflection and SimpleScreenShot and Particle2DSystem)
    )");
}

} // namespace
} // namespace shelltest
