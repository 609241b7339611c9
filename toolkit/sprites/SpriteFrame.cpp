// The atlas sprite quad: its mesh, vertices, texture coordinates, colours and sorting.
#include "toolkit/sprites/SpriteFrame.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace shell {

using engine::Vector2;
using engine::Vector3;

namespace {

// Assigns the value; false (and nothing done) when the field holds it already.
template <class T> bool Change(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

// Registers the stored settings only. The mesh, the colour array and the created and dirty flags
// are left out, since CreateQuad can rebuild the geometry from these fields.
SHELL_DEFINE_TYPE(SpriteFrame) {
    using C = SpriteFrame;
    type.Field("m_MeshFilter", &C::m_MeshFilter).Field("m_MeshRenderer", &C::m_MeshRenderer);
    type.Field("m_FrameName", &C::m_FrameName)
        .Field("m_uvOffset", &C::m_uvOffset)
        .Field("m_pivot", &C::m_pivot);
    type.Field("m_Color", &C::m_Color).Field("m_PreMultiplyAlpha", &C::m_PreMultiplyAlpha);
    type.Field("m_brightness", &C::m_brightness).Field("m_sortingLayerName", &C::m_sortingLayerName);
    type.Field("m_sortingOrder", &C::m_sortingOrder).Field("textureFrames", &C::textureFrames);
    type.Field("m_Frame", &C::m_Frame);
}

// Tries the stored handle, then a filter already on the object, and adds one last, so callers use
// the result without a null check. meshRenderer() works the same way.
engine::MeshFilter* SpriteFrame::meshFilter() {
    if (!m_MeshFilter) {
        m_MeshFilter = GetComponent<engine::MeshFilter>();
        if (!m_MeshFilter)
            m_MeshFilter = gameObject().AddComponent<engine::MeshFilter>();
    }
    return m_MeshFilter.Get();
}

engine::MeshRenderer* SpriteFrame::meshRenderer() {
    if (!m_MeshRenderer) {
        m_MeshRenderer = GetComponent<engine::MeshRenderer>();
        if (!m_MeshRenderer)
            m_MeshRenderer = gameObject().AddComponent<engine::MeshRenderer>();
    }
    return m_MeshRenderer.Get();
}

engine::Material* SpriteFrame::material() {
    return meshRenderer()->SharedMaterial();
}

void SpriteFrame::SetMaterial(engine::Material* value) {
    meshRenderer()->SetSharedMaterial(value);
}

// ---- properties ------------------------------------------------------------------------------

const std::string& SpriteFrame::frameName() {
    // The name is filled in on first request when only a frame was assigned.
    if (m_FrameName.empty() && m_Frame)
        m_FrameName = m_Frame->name;
    return m_FrameName;
}

void SpriteFrame::SetFrameName(const std::string& value) {
    if (!Change(m_FrameName, value))
        return;
    // Before CreateQuad only the name is stored. An empty name leaves the current frame in place,
    // while a missing textureFrames clears it.
    if (m_createdMesh && !value.empty())
        SetFrame(textureFrames ? textureFrames->GetTextureFrame(value) : nullptr);
}

void SpriteFrame::SetFrame(TextureFrame* value) {
    if (value == m_Frame.Get())
        return;
    m_Frame = value;
    // Clearing the frame leaves the last geometry in the mesh.
    if (!value)
        return;
    // Both updates return at once without a mesh, so a frame set early is just remembered until
    // CreateQuad applies it.
    UpdateVertex();
    UpdateUV();
    // The frame's material only fills a gap; one already on the renderer stays.
    if (!meshRenderer()->SharedMaterial() && value->material)
        meshRenderer()->SetSharedMaterial(value->material.Get());
}

void SpriteFrame::SetUvOffset(Vector2 value) {
    if (!Change(m_uvOffset, value))
        return;
    if (m_createdMesh)
        UpdateUV();
}

void SpriteFrame::SetPivot(Vector2 value) {
    if (!Change(m_pivot, value))
        return;
    if (m_createdMesh)
        UpdateVertex();
}

void SpriteFrame::SetColor(engine::Color value) {
    if (!Change(m_Color, value))
        return;
    // The upload waits for UpdateFrame, so several colour changes between two of its calls cost
    // one rewrite.
    m_ColorIsDirty = true;
}

void SpriteFrame::SetBrightness(float value) {
    if (!Change(m_brightness, value))
        return;
    if (m_createdMesh)
        UpdateVertexColor();
}

void SpriteFrame::SetSortingLayerName(const std::string& value) {
    if (!Change(m_sortingLayerName, value))
        return;
    if (m_createdMesh)
        UpdateSorting();
}

void SpriteFrame::SetSortingOrder(int value) {
    if (!Change(m_sortingOrder, value))
        return;
    if (m_createdMesh)
        UpdateSorting();
}

// ---- the quad --------------------------------------------------------------------------------

void SpriteFrame::CreateQuad() {
    // A repeated call refills the same mesh. It is marked dynamic because frame, pivot and colour
    // changes rewrite it.
    if (!m_mesh) {
        m_mesh = engine::World::Current().Create<engine::Mesh>();
        m_mesh->SetName("SpriteFrame");
        m_mesh->MarkDynamic();
    }
    engine::Mesh& mesh = *m_mesh;
    mesh.Clear();
    // Four placeholder vertices give the mesh its size even with no frame set, so the texture
    // coordinates, colours and triangle indices have vertices to match.
    mesh.SetVertices(std::vector<Vector3>(4));
    mesh.SetUv(std::vector<Vector2>(4));
    mesh.SetColors(std::vector<engine::Color>(4, engine::Color::White()));
    mesh.SetTriangles({0, 1, 2, 2, 3, 0});
    meshFilter()->sharedMesh = m_mesh;
    meshRenderer()->castShadows = false;
    meshRenderer()->receiveShadows = false;
    UpdateVertex();
    UpdateUV();
    UpdateVertexColor();
    UpdateSorting();
    mesh.RecalculateBounds();
    // Set last: from here on the name, offset, pivot, brightness and sorting setters update the
    // quad themselves instead of only storing.
    m_createdMesh = true;
}

void SpriteFrame::UpdateFrame() {
    if (m_createdMesh && m_ColorIsDirty)
        UpdateVertexColor();
    // Cleared even when there is no mesh yet, because CreateQuad writes the current colour anyway.
    m_ColorIsDirty = false;
}

void SpriteFrame::UpdateSorting() {
    meshRenderer()->sortingLayerName = m_sortingLayerName;
    meshRenderer()->sortingOrder = m_sortingOrder;
}

void SpriteFrame::UpdateVertex() {
    if (!m_Frame || !m_mesh)
        return;
    const TextureFrame& f = *m_Frame;
    // A rotated frame lies on its side in the atlas, so its sides are swapped back: a 30 by 50
    // rectangle makes a quad 50 wide and 30 high.
    float w = f.isRotated ? f.rect.height : f.rect.width;
    float h = f.isRotated ? f.rect.width : f.rect.height;
    Vector3 o = f.frameOffset();
    // One unit is 100 pixels and the pivot is a fraction of the size. With width 200, pivot 0.5
    // and no frame offset, x runs from -1 to 1.
    Vector3 shift(-w * m_pivot.x / 100, -h * m_pivot.y / 100, 0);
    std::vector<Vector3> v = {Vector3(o.x / 100, o.y / 100, 0), Vector3(o.x / 100, (o.y + h) / 100, 0),
                              Vector3((o.x + w) / 100, (o.y + h) / 100, 0),
                              Vector3((o.x + w) / 100, o.y / 100, 0)};
    for (Vector3& p : v)
        p += shift;
    m_mesh->SetVertices(std::move(v));
    m_mesh->RecalculateBounds();
}

void SpriteFrame::UpdateUV() {
    if (!m_mesh || !m_Frame)
        return;
    const TextureFrame& f = *m_Frame;
    float W = f.atlasTextureSize.x, H = f.atlasTextureSize.y;
    // Guards the divisions below; written as a negation so that a NaN size is refused too. The old
    // coordinates then stay.
    if (!(W > 1 && H > 1))
        return;
    float x = f.rect.x, y = f.rect.y, w = f.rect.width, h = f.rect.height;
    // The rectangle's y counts down from the atlas top and texture v counts up from the bottom.
    // With H 256, y 0 and h 64, v runs from 0.75 to 1. The corners go bottom left, top left, top
    // right, bottom right, as in UpdateVertex.
    Vector2 corners[4] = {{x, H - y - h}, {x, H - y}, {x + w, H - y}, {x + w, H - y - h}};
    Vector2 uv[4];
    for (int i = 0; i < 4; ++i)
        uv[i] = Vector2(corners[i].x / W, corners[i].y / H) - m_uvOffset * 0.01f;
    // For a rotated frame each vertex takes the coordinate of the corner before it, the quarter
    // turn that goes with the swapped sides in UpdateVertex.
    if (f.isRotated)
        m_mesh->SetUv({uv[3], uv[0], uv[1], uv[2]});
    else
        m_mesh->SetUv({uv[0], uv[1], uv[2], uv[3]});
}

void SpriteFrame::UpdateVertexColor() {
    if (!m_mesh)
        return;
    if (m_Colors.size() != size_t(m_mesh->VertexCount()))
        m_Colors.assign(size_t(m_mesh->VertexCount()), engine::Color::White());
    // Brightness 0 leaves the colour as it is, 0.5 doubles it and 1 triples it; values outside 0
    // to 1 are clamped.
    float gain = 1 + 2 * engine::Mathf::Clamp01(m_brightness);
    engine::Color c(m_Color.r * gain, m_Color.g * gain, m_Color.b * gain, m_Color.a * gain);
    // Uses the alpha after the gain: (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5).
    if (m_PreMultiplyAlpha)
        c = engine::Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
    // Only the quad's four vertices take the colour, and the minimum keeps the fill inside a
    // shorter array.
    std::fill_n(m_Colors.begin(), std::min<size_t>(4, m_Colors.size()), c);
    m_mesh->SetColors(m_Colors);
}

// ---- life cycle ------------------------------------------------------------------------------

void SpriteFrame::OnEnable() {
    // Rebuilds a quad whose mesh has gone since it was created; a sprite that never had one is
    // left alone, and the colour update below then returns at once.
    if (m_createdMesh && !m_mesh)
        CreateQuad();
    UpdateVertexColor();
}

void SpriteFrame::OnDestroy() {
    // The mesh was created by this component and goes with it; the filter and renderer belong to
    // the object.
    if (m_mesh)
        engine::World::Current().Destroy(m_mesh.Get());
    m_mesh = nullptr;
}

} // namespace shell
