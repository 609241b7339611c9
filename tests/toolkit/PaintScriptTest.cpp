// The painting classes as scripts see them under PlumeUtils: paint types, fields and properties,
// operations with their defaulted arguments omitted, the checkers and their records.
#include "engine/render/Camera.h"
#include "engine/script/Bindings.h"
#include "engine/script/LuaState.h"
#include "engine/script/Marshal.h"
#include "engine/script/bindings/CoreBindings.h"
#include "engine/script/bindings/RenderBindings.h"
#include "tests/toolkit/PaintTest.h"
#include "toolkit/bindings/ToolkitBindings.h"
#include "toolkit/painting/CoverageCheckers.h"
#include "toolkit/painting/PaintShaders.h"

#include <gtest/gtest.h>
#include <lua.hpp>

using namespace engine;

namespace shelltest {
namespace {

// Runs Lua chunks against the painting classes through a Lua state that has the core, render and
// toolkit bindings installed. The constructor publishes materials, textures and the camera as Lua
// globals, which the chunks use by name. Most checks are Lua asserts: a failed one makes the
// chunk's result not Ok, and Run turns that into a test failure with the Lua message. Values pass
// from one chunk to the next, and back to C++, through Lua globals, since a chunk's locals end
// with it.
class PaintScriptTest : public PaintTest {
protected:
    // EXPECT is used because gtest's ASSERT macros return from the function, which a constructor
    // does not allow. Only the pen gets a main texture, a white 8 x 8 brush.
    PaintScriptTest() {
        auto bindings = std::make_shared<script::Bindings>();
        script::OpenCoreBindings(*bindings);
        script::OpenRenderBindings(*bindings);
        shell::OpenToolkitBindings(*bindings);
        EXPECT_TRUE(lua.Install(bindings).LogIfError());
        Global("pen", MakeMaterial(shell::PaintShader::Pen, SolidTexture(8, 8, Color::White())));
        Global("canvas", MakeMaterial(shell::PaintShader::Canvas));
        Global("picture", Picture(8, 8));
        Global("brush", SolidTexture(4, 4, Color::White()));
        Global("cam", camera);
    }
    // PushObject leaves the value on top of the stack and lua_setglobal pops it, so the stack
    // depth is unchanged.
    void Global(const char* name, const Object* object) {
        script::PushObject(lua.L(), object);
        lua_setglobal(lua.L(), name);
    }
    // The ASSERT leaves only Run, so the calling test goes on after a failed chunk and later
    // checks may fail as a consequence. The = before the chunk name makes Lua show it as plain
    // test in messages.
    void Run(const std::string& code) {
        script::ScriptResult result = lua.DoString(code, "=test");
        ASSERT_TRUE(result.Ok()) << result.Message();
    }

    // As a member of the derived fixture, the state is destroyed before the base fixture's
    // members.
    script::LuaState lua;
};

// The first chunk leaves checker and painter global so that the second can reach them after the
// frame between the two. Screen point (128, 128) is the middle of the 256 x 256 screen and so the
// painter's centre. Setting isErase after Init changes the pen's blend at once, which the
// _BlendSrc assert relies on.
TEST_F(PaintScriptTest, ScriptsDriveAPainterAndItsChecker) {
    Run(R"(
        local T = PlumeUtils.Painter.PaintType
        assert(T.Scribble == 0 and T.ScribbleOverlay == 1 and T.DrawLine == 2 and T.DrawColorfulLine == 3
               and T.None == 100)
        local go = Engine.GameObject('painter')
        local p = go:AddComponent(PlumeUtils.Painter)
        assert(p.paintType == T.Scribble and p.useVectorGraphic and p.brushScale == 1 and p.isAutoDestroy)
        assert(p.renderTexWidth == 256 and not p.isInited and not p.isErase)
        p.paintType = T.DrawLine
        p.penMat = pen
        p.canvasMat = canvas
        p.penColor = Engine.Color(1, 0, 0, 1)
        p:Init()
        assert(p.isInited and p.renderTexture ~= nil)
        p:ClickDraw(Engine.Vector3(128, 128, 10))            -- main camera, pen texture, pen material, m_rt
        p:Drawing(Engine.Vector3(10, 240, 10), cam, p.renderTexture)
        p:Drawing(Engine.Vector3(60, 240, 10), cam, p.renderTexture, false)
        p:EndDraw()
        p.isErase = true
        assert(pen:GetInt('_BlendSrc') == 0)
        p:ResetCanvas()
        p:ClearCanvas()
        p:ShowScribbleComplete()

        checker = go:AddComponent(PlumeUtils.PainterProgressChecker)
        painter = p
    )");
    Frame(); // the checker starts: it finds its painter
    Run(R"(
        local c, p = checker, painter
        assert(c.painter == p and c.canResetData)
        c:SetDataByTexture(picture, brush, 1)                 -- minAlpha omitted
        assert(c.checkData ~= nil and c.Progress == 0)
        c:ClickDraw(Engine.Vector3(128, 128, 10))
        assert(c.Progress > 0, 'covered')
        assert(c:CheckPosValid(Engine.Vector3(128, 128, 10), nil, true))
        c:Drawing(Engine.Vector3(120, 128, 10))
        c:EndDraw()
        local data = PlumeUtils.PainterCheckData()
        assert(data.twoDOrThreeD)
        c.checkData = data
        c:Reset()
        progress = c.Progress
    )");
    lua_State* L = lua.L();
    lua_getglobal(L, "progress");
    // NaN is the only number that differs from itself. The lua_isnumber test rules out nil, which
    // progress would be had the chunk stopped early.
    EXPECT_TRUE(lua_isnumber(L, -1) && lua_tonumber(L, -1) != lua_tonumber(L, -1)); // 0 / 0
    // Removes the value that lua_getglobal pushed.
    lua_pop(L, 1);
}

// Writing 1 to canvasWidth must leave 512 in place, and canvasAlpha must reach the canvas
// material's _Alpha. After the failed Paint3D Init, Drawing2 and ResetCanvas must return without a
// Lua error, because one would fail the whole chunk.
TEST_F(PaintScriptTest, TheOtherPaintersAndTheCompleteChecker) {
    Run(R"(
        local R = PlumeUtils.RenderTexturePainter.PaintType
        assert(R.Scribble == 0 and R.DrawLine == 1 and R.DrawColorfulLine == 2 and R.None == 100)
        local go = Engine.GameObject('rt painter')
        local p = go:AddComponent(PlumeUtils.RenderTexturePainter)
        assert(p.canvasWidth == 512 and p.sortingLayerName == 'Default' and p.useSourceTexSize)
        p.paintType = R.DrawLine
        p.paintShader = Engine.Shader.Find('PlumeUtils/Pen')
        p.scribbleShader = Engine.Shader.Find('PlumeUtils/Scribble')
        p.penTex = brush
        p.canvasWidth = 1
        assert(p.canvasWidth == 512)
        p:Init()
        local m = p:CreateMat(p.paintShader, Engine.Color(1, 1, 1, 1), 5, 10) -- alpha, cutoff omitted
        assert(m:GetFloat('_Alpha') == 1 and m:GetFloat('_Cutoff') == 0 and m:GetInt('_CullMode') == 2)
        p:ClickDraw(Engine.Vector3(128, 128, 10))
        p:Drawing(Engine.Vector3(20, 20, 10))
        p:Drawing(Engine.Vector3(40, 20, 10), nil, true)
        p.canvasAlpha = 0.5
        assert(p.canvasMat:GetFloat('_Alpha') == 0.5)
        local c = go:AddComponent(PlumeUtils.PaintCompleteChecker)
        assert(not c.canResetData)
        c.checkData = PlumeUtils.ScribbleCheckData()
        p:Dispose()
        assert(not p.isInited and p.renderTexture == nil)

        local D = PlumeUtils.Paint3D.PaintType
        assert(D.DrawColorfulLine == 2)
        local m3 = Engine.GameObject('model'):AddComponent(PlumeUtils.Paint3D)
        m3:Init()                                             -- no source: an error, no throw
        assert(not m3.isInited)
        m3:Drawing2(Engine.Vector3(0.5, 0.5, 0))
        m3:ResetCanvas()
    )");
    // Exactly one message: Init logs it, and the two calls after it do not log it again.
    EXPECT_EQ(log.Count(LogType::Error, "m_sourceTex 不能为null!"), 1);
}

} // namespace
} // namespace shelltest
