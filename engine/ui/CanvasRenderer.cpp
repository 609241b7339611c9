// Canvas renderer geometry and drawing.
#include "engine/ui/CanvasRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderRegistry.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

// Keeps an element's geometry, material, texture and tint, and turns them into a single device
// draw when asked. The setters only store; the tint and group alpha meet the vertex colours in
// Draw, so the stored geometry stays untinted and can be drawn again with another alpha. Both ways
// of setting geometry leave one texture coordinate and one colour per vertex, which Draw depends
// on.
SHELL_DEFINE_TYPE(CanvasRenderer) {
    type.Field("cull", &CanvasRenderer::cull);
}

void CanvasRenderer::SetMesh(const Mesh& mesh) {
    VertexHelper g;
    g.positions = mesh.Vertices();
    size_t n = g.positions.size();
    // A partial array counts as missing: 4 vertices with 3 coordinates get 4 default ones.
    g.uvs = mesh.Uv().size() == n ? mesh.Uv() : std::vector<Vector2>(n);
    g.colors = mesh.Colors().size() == n ? mesh.Colors() : std::vector<Color>(n, Color::White());
    g.indices = mesh.Triangles();
    m_geometry = std::move(g);
}

void CanvasRenderer::SetGeometry(VertexHelper geometry) {
    size_t n = geometry.positions.size();
    // Draw hands over bare pointers with a single vertex count, so a length mismatch could not be
    // noticed later.
    if (geometry.uvs.size() != n || geometry.colors.size() != n) {
        Log::Error("CanvasRenderer.SetGeometry: " + std::to_string(geometry.uvs.size()) +
                   " texture coordinates and " + std::to_string(geometry.colors.size()) + " colours for " +
                   std::to_string(n) + " vertices; the geometry is dropped.");
        // The previous geometry goes too, so nothing is drawn until valid geometry arrives.
        m_geometry.Clear();
        return;
    }
    m_geometry = std::move(geometry);
}

void CanvasRenderer::Clear() {
    m_geometry.Clear();
}

void CanvasRenderer::SetMaterial(Material* material, Texture* texture) {
    m_material = material;
    m_texture = texture;
}

Material* CanvasRenderer::GetMaterial() const {
    return m_material.Get();
}

void CanvasRenderer::SetTexture(Texture* texture) {
    m_texture = texture;
}

Texture* CanvasRenderer::GetTexture() const {
    return m_texture.Get();
}

float CanvasRenderer::GetInheritedAlpha() const {
    return CanvasGroup::AlphaAt(gameObject());
}

void CanvasRenderer::Draw(GraphicsDevice& device, float groupAlpha) {
    if (cull || m_geometry.Empty())
        return;
    Color tint = m_color;
    // Alphas multiply: 0.5 here under groups giving 0.5 draws at 0.25.
    tint.a *= groupAlpha;
    if (tint.a <= 0.0f)
        return;
    const Material* material = m_material.Get();
    // Chosen per draw and not stored, so GetMaterial still returns null.
    if (!material)
        material = RenderSystem::Current().DefaultMaterial(BuiltinShader::UIDefault);
    m_tinted.resize(m_geometry.colors.size());
    for (size_t i = 0; i < m_tinted.size(); ++i)
        m_tinted[i] = m_geometry.colors[i] * tint;
    GeometryView view;
    view.positions = m_geometry.positions.data();
    view.vertexCount = m_geometry.VertexCount();
    view.uvs = m_geometry.uvs.data();
    view.colors = m_tinted.data();
    view.indices = m_geometry.indices.data();
    view.indexCount = static_cast<int>(m_geometry.indices.size());
    device.Draw(view, transform().LocalToWorldMatrix(), *material, nullptr, m_texture.Get(), true);
}

} // namespace engine
