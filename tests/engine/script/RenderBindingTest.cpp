// The render bindings as mini-game scripts use them: textures painted, encoded and decoded, render
// textures drawn into with GL and read back, materials and shaders by name and id, sprites and meshes
// drawn by a scripted camera, camera conversions, screen capture, the render value types, and the
// errors of wrong arguments, unknown formats and destroyed objects.
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Pixel.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/script/RenderScriptFixture.h"

#include <fstream>
#include <gmock/gmock.h>

using namespace engine;
using testing::HasSubstr;

namespace scripttest {
namespace {

// A main orthographic camera showing 0.64 x 0.64 units (64 screen pixels at 100 per unit) around
// the origin, cleared to opaque black.
const char* const kCamera = R"(
    local go = Engine.GameObject('camera')
    go.tag = 'MainCamera'
    go.transform.position = Engine.Vector3(0, 0, -10)
    cam = go:AddComponent(Engine.Camera)
    cam.orthographic = true
    cam.orthographicSize = 0.32
    cam.clearFlags = Engine.CameraClearFlags.SolidColor
    cam.backgroundColor = Engine.Color.black
)";

// Reads one pixel of the screen's framebuffer. A test must run a Frame first for its objects to
// have been drawn there.
Color32 ScreenPixel(int x, int y) {
    return UnpackRGBA(Screen::Framebuffer().ReadPixel(x, y));
}

TEST_F(RenderScriptTest, TexturesArePaintedEncodedAndDecoded) {
    auto* texture = world->Create<Texture2D>(4, 2, TextureFormat::RGBA32, false);
    // The script paints the very texture created here, so its work can be checked through the C++
    // pointer afterwards.
    SetGlobal("tex", texture);
    // The PNG signature has its letters at bytes 2 to 4, after a first byte that is no ASCII.
    // LoadImage takes a string or a table of bytes and resizes the 2x2 texture to the image's 4x2.
    // Pixels are listed row by row from 1, so (3, 1) is entry 1 * 4 + 3 + 1 = 8, and its alpha of
    // 0.5 becomes 128 after rounding 127.5. A failed decode returns false and raises no error. The
    // last call passes one colour for eight pixels on purpose.
    Run(R"(
        tex:SetPixel(1, 0, Engine.Color.red)
        tex:SetPixel(3, 1, Engine.Color(0, 0, 1, 0.5))
        tex:Apply()
        png = tex:EncodeToPNG()
        assert(type(png) == 'string' and png:sub(2, 4) == 'PNG')
        copy = Engine.Texture2D(2, 2)
        assert(copy:LoadImage(png))
        assert(copy.width == 4 and copy.height == 2 and copy.format == Engine.TextureFormat.RGBA32)
        assert(copy:GetPixel(1, 0) == Engine.Color.red)
        local bytes = {png:byte(1, -1)}
        local fromTable = Engine.Texture2D(1, 1, Engine.TextureFormat.ARGB32, false)
        assert(fromTable:LoadImage(bytes, true) and not fromTable.isReadable)
        local pixels = copy:GetPixels32()
        assert(#pixels == 8 and pixels[8] == Engine.Color32(0, 0, 255, 128))
        assert(#copy:GetPixels(1, 0, 2, 2) == 4)
        assert(not copy:LoadImage('not an image'))
        copy:SetPixels({Engine.Color.white})
    )");
    EXPECT_EQ(texture->GetPixel(1, 0), Color::Red());
    auto* copy = Global<Texture2D>("copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Width(), 4);
    EXPECT_EQ(copy->GetPixel(0, 0), Color::Clear()); // the short SetPixels changed nothing
    // The short list is reported in the log and does not stop the script, unlike the wrong
    // arguments below, which raise.
    EXPECT_EQ(log.Count(LogType::Error, "1 colours given for a 4x2 block"), 1);

    EXPECT_THAT(ErrorOf("Engine.Texture2D(2, 2, 99, false)"),
                HasSubstr("unsupported texture format 99; expected Alpha8, RGB24, RGBA32, ARGB32 or RGB565"));
    EXPECT_THAT(ErrorOf("tex:SetPixel('a', 0, Engine.Color.red)"),
                HasSubstr("invalid arguments to method: Texture2D.SetPixel"));
}

TEST_F(RenderScriptTest, RenderTexturesTakeImmediateDrawingAndReadBack) {
    // DrawMeshNow comes first because SetPass further down would supply the pass whose absence it
    // has to report. The target is made active before LoadPixelMatrix, so one unit is one pixel of
    // the 8x8 texture: the quad covers x from 0 to 4, leaving pixel 1 green and pixel 6 black.
    // Blit leaves its destination active, so SetRenderTarget(nil) has to undo that before the
    // script ends. Changing the width of a created texture releases it.
    Run(R"(
        Engine.Graphics.DrawMeshNow(Engine.Mesh(), Engine.Matrix4x4.identity)
        rt = Engine.RenderTexture.GetTemporary(8, 8)
        Engine.RenderTexture.active = rt
        assert(rawequal(Engine.RenderTexture.active, rt))
        Engine.GL.Clear(true, true, Engine.Color.black)
        local mat = Engine.Material(Engine.Shader.Find('Unlit/VertexColor'))
        assert(mat:SetPass(0))
        Engine.GL.PushMatrix()
        Engine.GL.LoadPixelMatrix()
        Engine.GL.Begin(Engine.GL.QUADS)
        Engine.GL.Color(Engine.Color.green)
        Engine.GL.Vertex3(0, 0, 0)
        Engine.GL.Vertex3(4, 0, 0)
        Engine.GL.Vertex3(4, 8, 0)
        Engine.GL.Vertex3(0, 8, 0)
        Engine.GL.End()
        Engine.GL.PopMatrix()
        local t = Engine.Texture2D(8, 8, Engine.TextureFormat.RGBA32, false)
        t:ReadPixels(Engine.Rect(0, 0, 8, 8), 0, 0)
        assert(t:GetPixel(1, 4) == Engine.Color.green and t:GetPixel(6, 4) == Engine.Color.black)
        Engine.RenderTexture.active = nil
        Engine.RenderTexture.ReleaseTemporary(rt)
        local own = Engine.RenderTexture(16, 8, 0, Engine.RenderTextureFormat.RGB565)
        Engine.Graphics.Blit(t, own)
        assert(own:IsCreated() and own.width == 16 and rawequal(Engine.RenderTexture.active, own))
        Engine.Graphics.SetRenderTarget(nil)
        own.width = 32
        assert(not own:IsCreated())
    )");
    EXPECT_EQ(log.Count(LogType::Error, "Graphics.DrawMeshNow: no material pass is set"), 1);
    // The script must hand back the screen as the target.
    EXPECT_EQ(RenderTexture::Active(), nullptr);
    // Giving a temporary texture back does not destroy it at once: the global still leads to a
    // live object of the old size.
    EXPECT_EQ(Global<RenderTexture>("rt")->Width(), 8);
    EXPECT_THAT(ErrorOf("Engine.RenderTexture(8, 8, 0, 3)"),
                HasSubstr("unsupported render texture format 3; expected ARGB32, RGB565 or Default"));
}

TEST_F(RenderScriptTest, MaterialPropertiesByNameAndId) {
    auto* texture = world->Create<Texture2D>(2, 2);
    SetGlobal("tex", texture);
    // A property can be reached by name or by the id from PropertyToID, and both lead to the same
    // value. GetInt cuts 0.25 down to 0. color and mainTexture are other ways to reach _Color and
    // _MainTex. A translation of 1 along x lands in m03, the last column of the first row. An
    // unknown shader name gives nil, not an error.
    Run(R"(
        local shader = Engine.Shader.Find('Sprites/Default')
        assert(shader.isSupported and shader.name == 'Sprites/Default')
        assert(Engine.Shader.Find('Custom/Missing') == nil)
        mat = Engine.Material(shader)
        mat:SetFloat('_Cutoff', 0.25)
        local id = Engine.Shader.PropertyToID('_Cutoff')
        assert(mat:GetFloat(id) == 0.25 and mat:GetInt('_Cutoff') == 0)
        mat:SetInt(Engine.Shader.PropertyToID('_BlendSrc'), 5)
        mat.color = Engine.Color.red
        assert(mat:GetColor('_Color') == Engine.Color.red)
        mat:SetTexture('_MainTex', tex)
        assert(rawequal(mat.mainTexture, tex) and rawequal(mat:GetTexture('_MainTex'), tex))
        mat:SetVector('_Clip', Engine.Vector4(1, 2, 3, 4))
        mat:SetMatrix('_Proj', Engine.Matrix4x4.Translate(Engine.Vector3(1, 0, 0)))
        assert(mat:GetMatrix('_Proj').m03 == 1)
        assert(mat:HasProperty('_Clip') and not mat:HasProperty('_Nothing'))
        copy = Engine.Material(mat)
        assert(copy:GetFloat('_Cutoff') == 0.25 and rawequal(copy.shader, shader))
    )");
    auto* mat = Global<Material>("mat");
    ASSERT_NE(mat, nullptr);
    // Set through SetInt by id in the script and read as a float by name here, so both must share
    // one store.
    EXPECT_FLOAT_EQ(mat->GetFloat("_BlendSrc"), 5);
    EXPECT_EQ(mat->GetVector("_Clip"), Vector4(1, 2, 3, 4));
    EXPECT_EQ(mat->MainTexture(), texture);
    // The copy takes over values and shader but is a material of its own.
    EXPECT_NE(Global<Material>("copy"), mat);
    // A boolean is neither a property name nor an id.
    EXPECT_THAT(ErrorOf("mat:SetFloat(true, 1)"),
                HasSubstr("invalid arguments to method: Material.SetFloat"));
    EXPECT_THAT(ErrorOf("Engine.Material()"), HasSubstr("invalid arguments to method: Material.New"));
}

TEST_F(RenderScriptTest, AScriptedSpriteIsDrawnByTheMainCamera) {
    Run(kCamera);
    // The texture needs 16 * 16 = 256 colours. The pivot is given as a fraction and read back in
    // pixels, 0.5 * 16 = 8, and at 100 pixels per unit the sprite measures 0.16 units.
    // sharedMaterial is read before material, because the first read of material gives the
    // renderer its own copy, which sharedMaterial then returns too. Creating a sprite without a
    // texture gives nil.
    Run(R"(
        assert(rawequal(Engine.Camera.main, cam) and Engine.Camera.allCamerasCount == 1)
        local tex = Engine.Texture2D(16, 16, Engine.TextureFormat.RGBA32, false)
        local white = {}
        for i = 1, 256 do white[i] = Engine.Color.white end
        tex:SetPixels(white)
        tex:Apply()
        sprite = Engine.Sprite.Create(tex, Engine.Rect(0, 0, 16, 16), Engine.Vector2(0.5, 0.5))
        assert(sprite.pixelsPerUnit == 100 and sprite.pivot == Engine.Vector2(8, 8))
        assert(rawequal(sprite.texture, tex) and #sprite.triangles == 6)
        sr = Engine.GameObject('sprite'):AddComponent(Engine.SpriteRenderer)
        sr.sprite = sprite
        sr.color = Engine.Color.red
        sr.sortingOrder = 3
        local size = sr.bounds.size
        assert(math.abs(size.x - 0.16) < 1e-6 and math.abs(size.y - 0.16) < 1e-6)
        local shared = sr.sharedMaterial
        assert(shared.shader.name == 'Sprites/Default')
        local own = sr.material
        assert(not rawequal(own, shared) and rawequal(sr.sharedMaterial, own))
        assert(Engine.Sprite.Create(nil, Engine.Rect(0, 0, 1, 1), Engine.Vector2(0, 0)) == nil)
    )");
    Frame();
    // The 16-pixel sprite is centred on the 64-pixel screen, so (32, 32) lies within it and (2, 2)
    // shows the background. White texels times the renderer's red give pure red.
    EXPECT_EQ(ScreenPixel(32, 32), Color32(255, 0, 0, 255));
    EXPECT_EQ(ScreenPixel(2, 2), Color32(0, 0, 0, 255));
    // Asked after the frame, since visibility is only known once a camera has drawn.
    EXPECT_EQ(Eval("sr.isVisible"), "true");
}

TEST_F(RenderScriptTest, ScriptedMeshesAreFilteredAndDrawn) {
    Run(kCamera);
    // The quad is 0.2 units wide, so 20 pixels on screen. After the valid data come two bad
    // assignments: index 7 with only four vertices, and one texture coordinate for four vertices.
    // Neither raises an error, so the script goes on and the mesh must keep its earlier lists to
    // be drawn below.
    Run(R"(
        mesh = Engine.Mesh()
        mesh.vertices = {Engine.Vector3(-0.1, -0.1, 0), Engine.Vector3(-0.1, 0.1, 0),
                         Engine.Vector3(0.1, 0.1, 0), Engine.Vector3(0.1, -0.1, 0)}
        mesh.uv = {Engine.Vector2(0, 0), Engine.Vector2(0, 1), Engine.Vector2(1, 1), Engine.Vector2(1, 0)}
        local red = Engine.Color.red
        mesh.colors = {red, red, red, red}
        mesh.triangles = {0, 1, 2, 2, 3, 0}
        assert(mesh.vertexCount == 4 and #mesh:GetTriangles(0) == 6)
        local size = mesh.bounds.size
        assert(math.abs(size.x - 0.2) < 1e-6 and size.z == 0)
        mesh.triangles = {0, 1, 7}
        mesh.uv = {Engine.Vector2(0, 0)}
        local go = Engine.GameObject('quad')
        filter = go:AddComponent(Engine.MeshFilter)
        filter.mesh = mesh
        local renderer = go:AddComponent(Engine.MeshRenderer)
        renderer.material = Engine.Material(Engine.Shader.Find('Unlit/VertexColor'))
    )");
    Frame();
    EXPECT_EQ(ScreenPixel(32, 32), Color32(255, 0, 0, 255));
    EXPECT_EQ(ScreenPixel(32, 50), Color32(0, 0, 0, 255)); // outside the 20-pixel quad
    auto* mesh = Global<Mesh>("mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Triangles(), (std::vector<int>{0, 1, 2, 2, 3, 0})); // the bad ones were refused
    EXPECT_EQ(mesh->Uv().size(), 4u);
    // Each bad assignment is logged once, so the valid ones before them logged nothing of the
    // kind.
    EXPECT_EQ(log.Count(LogType::Error, "some indices are referencing out of bounds vertices"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "Mesh.uv is out of bounds"), 1);
    // Reading `mesh` gives the filter its own copy, which it draws from then on.
    Run("own = filter.mesh  assert(not rawequal(own, mesh) and rawequal(filter.sharedMesh, own))");
    // Wrong element types, unlike wrong indices, raise a Lua error that names the first bad
    // element, counted from 1.
    EXPECT_THAT(ErrorOf("mesh.vertices = {1, 2}"), HasSubstr("element 1 is not a Vector3"));
}

TEST_F(RenderScriptTest, CameraConversionsTakeVector2AndVector3) {
    Run(kCamera);
    // At 100 pixels per unit, 0.16 units is 16 pixels right of the centre at 32, so x = 48; z is
    // the distance from the camera at -10. The way back turns (48, 16) into (0.16, -0.16), and a
    // depth of 10 returns to world z = 0. Viewport values are fractions of the screen, 16 / 64 =
    // 0.25 and 48 / 64 = 0.75. A projection set by hand stays in force until
    // ResetProjectionMatrix.
    Run(R"(
        local p = cam:WorldToScreenPoint(Engine.Vector3(0.16, 0, 0))
        assert(math.abs(p.x - 48) < 1e-3 and math.abs(p.y - 32) < 1e-3 and math.abs(p.z - 10) < 1e-3)
        local w = cam:ScreenToWorldPoint(Engine.Vector2(48, 16))
        assert(math.abs(w.x - 0.16) < 1e-5 and math.abs(w.y + 0.16) < 1e-5)
        local w3 = cam:ScreenToWorldPoint(Engine.Vector3(48, 16, 10))
        assert(math.abs(w3.z) < 1e-5)
        assert(cam.pixelWidth == 64 and cam.aspect == 1)
        local v = cam:ScreenToViewportPoint(Engine.Vector2(16, 48))
        assert(v.x == 0.25 and v.y == 0.75)
        local proj = cam.projectionMatrix
        proj.m11 = proj.m11 * 0.5
        cam.projectionMatrix = proj
        assert(cam.projectionMatrix == proj)
        cam:ResetProjectionMatrix()
        assert(cam.projectionMatrix ~= proj)
    )");
    // Two plain numbers do not stand in for a vector.
    EXPECT_THAT(ErrorOf("cam:WorldToScreenPoint(1, 2)"),
                HasSubstr("invalid arguments to method: Camera.WorldToScreenPoint"));
}

TEST_F(RenderScriptTest, ScreenSizeAndCapture) {
    std::string path = temp / "data/shot.png";
    Run(kCamera);
    Run("assert(Engine.Screen.width == 64 and Engine.Screen.height == 64)");
    // The file is opened only after the next Frame, since the capture belongs to the frame that is
    // drawn after the request.
    Run("Engine.ScreenCapture.CaptureScreenshot('" + path + "')");
    Frame();
    std::ifstream file(path, std::ios::binary);
    // Zeroed, so a missing or empty file fails the comparison below with defined bytes. The
    // comparison skips the first byte, which is not a letter.
    char magic[4] = {};
    file.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    // Nothing but the background has been drawn, so the captured pixel is black. SetResolution
    // comes last because the checks before it rely on a width of 64.
    Run(R"(
        shot = Engine.ScreenCapture.CaptureScreenshotAsTexture()
        assert(shot.width == 64 and shot:GetPixel(5, 5) == Engine.Color.black)
        local rt = Engine.RenderTexture(16, 16, 0)
        Engine.ScreenCapture.CaptureScreenshotIntoRenderTexture(rt)
        assert(rt:IsCreated())
        Engine.Screen.SetResolution(80, 48, true)
    )");
    // The new size must have reached the device itself, not just the values that scripts read.
    EXPECT_EQ(Device::ScreenWidth(), 80);
    EXPECT_EQ(Device::ScreenHeight(), 48);
    EXPECT_NE(Global<Texture2D>("shot"), nullptr);
}

TEST_F(RenderScriptTest, DestroyedTexturesReadNil) {
    // The two sides see the loss differently: the material's property turns into a real nil, while
    // the script's own variable still holds the dead object, which only IsNull tells from a live
    // one.
    Run(R"(
        tex = Engine.Texture2D(2, 2)
        mat = Engine.Material(Engine.Shader.Find('Sprites/Default'))
        mat.mainTexture = tex
        Engine.Object.DestroyImmediate(tex)
        assert(mat.mainTexture == nil and IsNull(tex))
    )");
    // Calling a method on the dead object and reading a property of it, as below, both raise a Lua
    // error that scripts can catch.
    EXPECT_THAT(
        ErrorOf("tex:Apply()"),
        HasSubstr(
            "The object of type 'Texture2D' has been destroyed but you are still trying to access it."));
    EXPECT_THAT(ErrorOf("return tex.width"), HasSubstr("has been destroyed"));
}

TEST_F(RenderScriptTest, RenderValueTypes) {
    // The point (1, 1, 1) is doubled and then moved by (1, 2, 3) to (3, 4, 5); a vector skips the
    // move. The bounds start as -1 to 1 and grow to x = 3 and then y = 5.5, which puts the centre
    // at (1, 2.25, 0). Setting the size to 4 keeps that centre, so y runs from 0.25 to 4.25;
    // setting min keeps max, so the centre's y becomes (4.25 - 1) / 2 = 1.625. Colour bytes are
    // clamped to 0..255 and fractions are cut off, so 7.9 gives 7.
    Run(R"(
        local V3 = Engine.Vector3
        local m = Engine.Matrix4x4.TRS(V3(1, 2, 3), Engine.Quaternion.identity, V3(2, 2, 2))
        assert(m.m03 == 1 and m.m13 == 2 and m.m00 == 2)
        assert(m:MultiplyPoint(V3(1, 1, 1)) == V3(3, 4, 5))
        assert(m:MultiplyVector(V3(1, 0, 0)) == V3(2, 0, 0))
        assert((m * m.inverse).isIdentity and m:GetColumn(3) == Engine.Vector4(1, 2, 3, 1))
        m.m03 = 5
        assert(m:MultiplyPoint3x4(V3(0, 0, 0)) == V3(5, 2, 3))
        local byColumns = Engine.Matrix4x4(Engine.Vector4(1, 0, 0, 0), Engine.Vector4(0, 1, 0, 0),
                                           Engine.Vector4(0, 0, 1, 0), Engine.Vector4(7, 8, 9, 1))
        assert(byColumns == Engine.Matrix4x4.Translate(V3(7, 8, 9)) and byColumns.determinant == 1)

        local b = Engine.Bounds(V3(0, 0, 0), V3(2, 2, 2))
        b:Encapsulate(V3(3, 0, 0))
        assert(b.max == V3(3, 1, 1) and b.min == V3(-1, -1, -1) and b.center == V3(1, 0, 0))
        b:Encapsulate(Engine.Bounds(V3(0, 5, 0), V3(1, 1, 1)))
        assert(b.max.y == 5.5 and b:Contains(V3(0, 5, 0)) and not b:Contains(V3(0, 6, 0)))
        b.size = V3(4, 4, 4)
        assert(b.extents == V3(2, 2, 2))
        b.min = V3(-1, -1, -1)
        assert(b.center == V3(1, 1.625, 0.5) and b.max == V3(3, 4.25, 2))

        local c = Engine.Color32(300, -5, 7.9, 255)
        assert(c.r == 255 and c.g == 0 and c.b == 7 and tostring(c) == 'RGBA(255, 0, 7, 255)')
    )");
    // Columns count from 0, even in Lua, so 4 is the first index out of range.
    EXPECT_THAT(ErrorOf("Engine.Matrix4x4.identity:GetColumn(4)"),
                HasSubstr("Matrix4x4.GetColumn: index 4 is outside 0..3"));
    // The text has one line for each row and two decimals for each number, with no line break at
    // the end.
    EXPECT_EQ(Eval("Engine.Matrix4x4.identity"), "(1.00, 0.00, 0.00, 0.00)\n(0.00, 1.00, 0.00, 0.00)\n(0.00, "
                                                 "0.00, 1.00, 0.00)\n(0.00, 0.00, 0.00, 1.00)");
}

} // namespace
} // namespace scripttest
