// Engine.GL and Engine.Graphics: immediate-mode drawing into the active target (matrices, primitives
// vertex by vertex with the pass set by Material.SetPass, clearing, culling) and the drawing helpers
// (textures into rectangles, blits, meshes drawn at once with the current pass). Main thread.
#include "engine/core/Math.h"
#include "engine/log/Log.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/RenderBindings.h"

namespace engine::script {

namespace {

// Registers two static tables that share the device's current drawing state. A script sets a
// material pass first, then either sends vertices between GL.Begin and GL.End or calls
// Graphics.DrawMeshNow, which looks that pass up on the device. Most entries forward straight to
// GL or Graphics, and lambdas separate the forms that take different arguments.
void OpenGL(Bindings& bindings) {
    bindings.Static("Engine", "GL")
        .Constant("LINES", GL::LINES)
        .Constant("LINE_STRIP", GL::LINE_STRIP)
        .Constant("TRIANGLES", GL::TRIANGLES)
        .Constant("TRIANGLE_STRIP", GL::TRIANGLE_STRIP)
        .Constant("QUADS", GL::QUADS)
        .StaticProperty("modelview", &GL::Modelview, &GL::SetModelview)
        .StaticProperty("invertCulling", &GL::InvertCulling, &GL::SetInvertCulling)
        .StaticMethod("PushMatrix", &GL::PushMatrix)
        .StaticMethod("PopMatrix", &GL::PopMatrix)
        .StaticMethod("LoadIdentity", &GL::LoadIdentity)
        .StaticMethod("LoadOrtho", &GL::LoadOrtho)
        .StaticMethod(
            "LoadPixelMatrix", [] { GL::LoadPixelMatrix(); },
            [](float left, float right, float bottom, float top) {
                // Bottom comes before top, so a 320 by 240 area with its origin at the lower left
                // is (0, 320, 0, 240).
                GL::LoadPixelMatrix(left, right, bottom, top);
            })
        .StaticMethod("LoadProjectionMatrix", &GL::LoadProjectionMatrix)
        .StaticMethod("MultMatrix", &GL::MultMatrix)
        .StaticMethod("Begin", &GL::Begin)
        .StaticMethod("End", &GL::End)
        .StaticMethod("Vertex3", &GL::Vertex3)
        .StaticMethod("Vertex", &GL::Vertex)
        .StaticMethod("TexCoord2", &GL::TexCoord2)
        .StaticMethod("TexCoord", &GL::TexCoord)
        .StaticMethod("Color", &GL::Color)
        .StaticMethod(
            "Clear", [](bool depth, bool color, Color c) { GL::Clear(depth, color, c); },
            [](bool depth, bool color, Color c, float depthValue) { GL::Clear(depth, color, c, depthValue); })
        .StaticMethod("Viewport", &GL::Viewport);
}

// DrawMeshNow draws with the material pass set by Material.SetPass, as GL primitives do.
void DrawMeshNow(const Mesh& mesh, const Matrix4x4& objectToWorld) {
    // The pass is read anew at each call, so the mesh is drawn with whatever material the device
    // holds at that moment.
    const Material* pass = GraphicsDevice::Current().PassMaterial();
    // The draw call below dereferences this pointer, so a missing pass has to end the function
    // here. It is logged and not thrown, so the calling script carries on without the mesh.
    if (!pass) {
        Log::Error("Graphics.DrawMeshNow: no material pass is set (Material.SetPass).");
        return;
    }
    Graphics::DrawMeshNow(mesh, objectToWorld, *pass);
}

// The forms of DrawTexture and Blit without a material leave that choice to the C++ functions.
// Both forms of DrawMeshNow go through the local function above, so neither skips its check for a
// pass.
void OpenGraphics(Bindings& bindings) {
    bindings.Static("Engine", "Graphics")
        .StaticMethod(
            "DrawTexture", [](Rect r, Texture* t) { Graphics::DrawTexture(r, t); },
            [](Rect r, Texture* t, const Material* m) { Graphics::DrawTexture(r, t, m); })
        .StaticMethod(
            "Blit", [](Texture* source, RenderTexture* dest) { Graphics::Blit(source, dest); },
            [](Texture* source, RenderTexture* dest, const Material* m) { Graphics::Blit(source, dest, m); })
        .StaticMethod("SetRenderTarget", &Graphics::SetRenderTarget)
        .StaticMethod("DrawMeshNow", &DrawMeshNow,
                      [](const Mesh& mesh, Vector3 position, Quaternion rotation) {
                          // Scale is fixed at one: with no rotation and position (5, 0, 0), a
                          // vertex at (1, 0, 0) lands at (6, 0, 0). A scaled mesh needs the matrix
                          // form.
                          DrawMeshNow(mesh, Matrix4x4::TRS(position, rotation, Vector3::One()));
                      });
}

} // namespace

void OpenRenderImmediateBindings(Bindings& bindings) {
    OpenGL(bindings);
    OpenGraphics(bindings);
}

} // namespace engine::script
