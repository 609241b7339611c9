// Graphics drawing helpers over the graphics device.
#include "engine/render/Graphics.h"

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderRegistry.h"

namespace engine {

namespace {

// Turns requests for meshes, raw geometry and textured rectangles into Draw calls on the current
// graphics device. Mesh and geometry draws pass the caller's matrix and, through SheetOf, a
// property sheet only when the block exists and is not empty. Texture draws and blits meet in
// DrawQuad, whose identity object matrix leaves placement to the device's model-view and
// projection. Blit replaces those two for its draw and restores them, but leaves the destination
// set as render target.
const PropertySheet* SheetOf(const MaterialPropertyBlock* block) {
    return block && !block->IsEmpty() ? &block->Sheet() : nullptr;
}

void DrawQuad(const Vector3 corners[4], const Vector2 uvs[4], Texture* texture, const Material& material) {
    // Two triangles share the diagonal from corner 0 to corner 2, so callers must list the corners
    // in order around the edge, with uvs in the same order.
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    GeometryView view;
    view.positions = corners;
    view.vertexCount = 4;
    view.uvs = uvs;
    view.indices = indices;
    view.indexCount = 6;
    GraphicsDevice::Current().Draw(view, Matrix4x4::Identity(), material, nullptr, texture, true);
}

} // namespace

void Graphics::DrawMeshNow(const Mesh& mesh, const Matrix4x4& objectToWorld, const Material& material,
                           int submesh, const MaterialPropertyBlock* block) {
    GraphicsDevice& device = GraphicsDevice::Current();
    // A negative submesh draws them all; an index past the last matches none and draws nothing.
    for (int i = 0; i < mesh.SubMeshCount(); ++i)
        if (submesh < 0 || submesh == i)
            device.Draw(mesh.View(i), objectToWorld, material, SheetOf(block));
}

void Graphics::DrawGeometry(const GeometryView& geometry, const Matrix4x4& objectToWorld,
                            const Material& material, Texture* mainTexture,
                            const MaterialPropertyBlock* block) {
    GraphicsDevice::Current().Draw(geometry, objectToWorld, material, SheetOf(block), mainTexture);
}

void Graphics::DrawTexture(Rect rect, Texture* texture, const Material* material) {
    DrawTexture(rect, texture, Rect(0, 0, 1, 1), material);
}

void Graphics::DrawTexture(Rect r, Texture* texture, Rect s, const Material* material) {
    const Material& m =
        material ? *material : *RenderSystem::Current().DefaultMaterial(BuiltinShader::UnlitTransparent);
    const Vector3 corners[4] = {
        {r.x, r.y, 0}, {r.x + r.width, r.y, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x, r.y + r.height, 0}};
    // v runs against y: with the full source rectangle, the corner at r.y samples v = 1 and the
    // one at r.y + r.height samples v = 0. The image is therefore upright under a projection whose
    // y grows downwards.
    const Vector2 uvs[4] = {
        {s.x, s.y + s.height}, {s.x + s.width, s.y + s.height}, {s.x + s.width, s.y}, {s.x, s.y}};
    DrawQuad(corners, uvs, texture, m);
}

void Graphics::Blit(Texture* source, RenderTexture* destination, const Material* material) {
    RenderSystem& system = RenderSystem::Current();
    GraphicsDevice& device = system.Device();
    const Material& m = material ? *material : *system.DefaultMaterial(BuiltinShader::BlitCopy);
    device.SetRenderTarget(destination);
    const RenderSystem::ImageEffectTarget& effect = system.CurrentImageEffect();
    // The effect's viewport applies only when blitting to the effect's own target. For a null
    // destination, a null GetObject() is not enough: the target must also never have been
    // assigned.
    if (effect.active && effect.target.GetObject() == destination &&
        (destination || !effect.target.WasAssigned()))
        device.SetViewport(effect.viewport);
    // Both matrices are copied before being replaced, so the caller's values can be put back after
    // the draw.
    Matrix4x4 projection = device.Projection(), modelView = device.ModelView();
    device.SetProjection(Matrix4x4::Identity());
    device.SetModelView(Matrix4x4::Identity());
    // Under identity matrices these corners are already clip-space positions, and -1 to 1 spans
    // the whole viewport. Unlike in DrawTexture, v grows with y here.
    const Vector3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    DrawQuad(corners, uvs, source, m);
    device.SetProjection(projection);
    device.SetModelView(modelView);
}

void Graphics::SetRenderTarget(RenderTexture* target) {
    GraphicsDevice::Current().SetRenderTarget(target);
}

} // namespace engine
