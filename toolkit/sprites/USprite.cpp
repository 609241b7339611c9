// The skewable sprite quad: setters with their copies, the after-update pass, shear and tilt.
#include "toolkit/sprites/USprite.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

#include <cmath>

namespace shell {

using engine::Vector2;
using engine::Vector3;

// Only the public fields are registered. The applied copies stay private, which is how LateUpdate
// can notice a field that was changed without its setter.
SHELL_DEFINE_TYPE(USprite) {
    using C = USprite;
    type.Field("m_Sprite", &C::m_Sprite).Field("m_SortingLayerName", &C::m_SortingLayerName);
    type.Field("m_SortingOrder", &C::m_SortingOrder)
        .Field("m_Color", &C::m_Color)
        .Field("m_Material", &C::m_Material);
    type.Field("m_Pivot", &C::m_Pivot).Field("m_skewX", &C::m_skewX).Field("m_skewY", &C::m_skewY);
    type.Field("m_RotatePerspective", &C::m_RotatePerspective)
        .Field("m_PerspectiveRange", &C::m_PerspectiveRange);
}

namespace {

Vector2 Clamp01(Vector2 v) {
    return {engine::Mathf::Clamp01(v.x), engine::Mathf::Clamp01(v.y)};
}

// Both ends are accepted, and NaN fails both comparisons, so it is rejected too.
bool InSkewRange(float v) {
    return v >= -2 && v <= 2;
}

} // namespace

void USprite::Awake() {
    m_MeshRenderer = GetComponent<engine::MeshRenderer>();
    m_MeshFilter = GetComponent<engine::MeshFilter>();
}

// Takes the starting rotation as the baseline that LateUpdate compares against when it looks for a
// change of tilt.
void USprite::Start() {
    Vector3 e = transform().LocalEulerAngles();
    m_RotateX = e.x;
    m_RotateY = e.y;
}

void USprite::OnDestroy() {
    if (m_Mesh)
        engine::World::Current().Destroy(m_Mesh.Get());
    m_Mesh = nullptr;
}

// Looks again whenever the handle is empty, so setters work before Awake has run or when the
// renderer is added later. Callers must handle null.
engine::MeshRenderer* USprite::Renderer() {
    if (!m_MeshRenderer)
        m_MeshRenderer = GetComponent<engine::MeshRenderer>();
    return m_MeshRenderer.Get();
}

engine::Mesh* USprite::mesh() const {
    return m_Mesh.Get();
}

engine::Sprite* USprite::sprite() const {
    return m_Sprite.Get();
}

engine::Material* USprite::material() const {
    return m_Material.Get();
}

Vector2 USprite::size() const {
    if (!m_Sprite)
        return {};
    engine::Rect r = m_Sprite->GetRect();
    return {r.width, r.height};
}

// ---- setters ---------------------------------------------------------------------------------

void USprite::SetSprite(engine::Sprite* value) {
    // Both the field and the copy must match before the work is skipped. LateUpdate passes the
    // field itself, so there the copy alone decides.
    if (value == m_Sprite.Get() && value == __Sprite.Get())
        return;
    m_Sprite = __Sprite = value;
    if (value) {
        m_Block.SetTexture("_MainTex", value->GetTexture());
        if (engine::MeshRenderer* r = Renderer())
            r->SetPropertyBlock(m_Block);
        UpdateMeshAndUV();
    }
    // A newly made mesh has no vertex colours yet, so the colour must be applied again even if it
    // did not change.
    m_ColorIsDirty = true;
}

void USprite::SetColor(engine::Color value) {
    if (value == m_Color && value == __color)
        return;
    m_Color = __color = value;
    m_ColorIsDirty = true;
}

// There is no comparison here, and LateUpdate calls this every frame, so a material put directly
// on the renderer is replaced by m_Material, null included.
void USprite::SetMaterial(engine::Material* value) {
    m_Material = value;
    if (engine::MeshRenderer* r = Renderer())
        r->SetSharedMaterial(value);
}

void USprite::SetSortingLayerName(const std::string& value) {
    m_SortingLayerName = value;
    if (engine::MeshRenderer* r = Renderer())
        r->sortingLayerName = value;
}

void USprite::SetSortingOrder(int value) {
    m_SortingOrder = value;
    if (engine::MeshRenderer* r = Renderer())
        r->sortingOrder = value;
}

void USprite::SetPivot(Vector2 value) {
    m_Pivot = Clamp01(m_Pivot);
    if (value == m_Pivot && value == __m_Pivot)
        return;
    m_Pivot = __m_Pivot = value;
    m_VertexIsDirty = true;
}

// Shared by both shear axes. False means either out of range or unchanged: 2 is accepted, while 3
// leaves the field and its copy as they were.
bool USprite::SetSkew(float value, float& field, float& copy) {
    if (!InSkewRange(value) || (value == field && value == copy))
        return false;
    field = copy = value;
    m_VertexIsDirty = true;
    return true;
}

void USprite::SetSkewX(float value) {
    SetSkew(value, m_skewX, __skiewX);
}

void USprite::SetSkewY(float value) {
    SetSkew(value, m_skewY, __skewY);
}

void USprite::SetRotatePerspective(bool value) {
    if (value == m_RotatePerspective && value == __RotatePerspective)
        return;
    m_RotatePerspective = __RotatePerspective = value;
    m_VertexIsDirty = true;
}

void USprite::SetPerspectiveRange(float value) {
    if (value == m_PerspectiveRange && value == __PerspectiveRange)
        return;
    m_PerspectiveRange = __PerspectiveRange = value;
    m_VertexIsDirty = true;
}

// ---- after the frame's updates ---------------------------------------------------------------

void USprite::LateUpdate() {
    // The sprite goes first because it may create the mesh and mark the colour dirty. The steps
    // below mostly set flags, so several changes in one frame share one vertex pass at the end.
    SetSprite(m_Sprite.Get());
    SetMaterial(m_Material.Get());
    SetColor(m_Color);
    for (auto [field, copy] : {std::pair{&m_skewX, &__skiewX}, std::pair{&m_skewY, &__skewY}})
        if (InSkewRange(*field) && *field != *copy) {
            *copy = *field;
            m_VertexIsDirty = true;
        }
    // Clamped before the call so that the value passed on and stored lies in 0 to 1: a field set
    // to (1.5, -0.2) becomes (1, 0).
    m_Pivot = Clamp01(m_Pivot);
    SetPivot(m_Pivot);
    if (m_RotatePerspective != __RotatePerspective) {
        __RotatePerspective = m_RotatePerspective;
        m_VertexIsDirty = true;
    }
    // Range and rotation affect the vertices only while the tilt is on. Changes made while it is
    // off are not lost, since switching it on marks the vertices dirty by itself.
    if (m_RotatePerspective) {
        if (m_PerspectiveRange != __PerspectiveRange) {
            __PerspectiveRange = m_PerspectiveRange;
            m_VertexIsDirty = true;
        }
        Vector3 e = transform().LocalEulerAngles();
        // Z is left out because the tilt reads only X and Y; spinning the sprite in its plane
        // costs no rebuild.
        if (e.x != m_RotateX || e.y != m_RotateY) {
            m_RotateX = e.x;
            m_RotateY = e.y;
            m_VertexIsDirty = true;
        }
    }
    // Without a mesh both updates do nothing, yet the flags are cleared. That is harmless, since
    // SetSprite fills the vertices when it creates the mesh and marks the colour dirty again.
    if (m_VertexIsDirty) {
        UpdateVertex();
        m_VertexIsDirty = false;
    }
    if (m_ColorIsDirty) {
        UpdateVertexColor();
        m_ColorIsDirty = false;
    }
}

// ---- the mesh --------------------------------------------------------------------------------

void USprite::UpdateMeshAndUV() {
    if (!m_Mesh) {
        m_Mesh = engine::World::Current().Create<engine::Mesh>();
        m_Mesh->SetName("USprite");
        m_Mesh->MarkDynamic();
        // Four placeholder vertices fix the count that the UVs, colours and triangle indices rely
        // on; UpdateVertex replaces them just below.
        m_Mesh->SetVertices(std::vector<Vector3>(4));
    }
    UpdateVertex();
    engine::Mesh& mesh = *m_Mesh;
    if (engine::Sprite* s = m_Sprite.Get(); s && s->GetTexture()) {
        engine::Rect r = s->GetRect();
        float tw = float(s->GetTexture()->Width()), th = float(s->GetTexture()->Height());
        // Same corner order as the vertices: right-top, right-bottom, left-bottom, left-top. A
        // rect (64, 32, 64, 32) in a 256 by 128 texture gives u and v both from 0.25 to 0.5.
        mesh.SetUv({{(r.x + r.width) / tw, (r.y + r.height) / th},
                    {(r.x + r.width) / tw, r.y / th},
                    {r.x / tw, r.y / th},
                    {r.x / tw, (r.y + r.height) / th}});
    }
    // The two triangles share the diagonal from left-bottom (2) to right-top (0).
    mesh.SetTriangles({0, 1, 2, 2, 3, 0});
    mesh.RecalculateBounds();
    mesh.RecalculateNormals();
    if (!m_MeshFilter)
        m_MeshFilter = GetComponent<engine::MeshFilter>();
    if (m_MeshFilter)
        m_MeshFilter->sharedMesh = m_Mesh;
}

void USprite::UpdateVertex() {
    if (!m_Mesh)
        return;
    Vector2 s = size();
    // One unit is 100 pixels, so a sprite 200 pixels wide has W = 2.
    float W = s.x * 0.01f, H = s.y * 0.01f;
    // The shear applied is the last accepted value (a field set out of range is never applied).
    float px = m_Pivot.x, py = m_Pivot.y, sx = __skiewX, sy = __skewY;
    float tx = 0, ty = 0;
    if (m_RotatePerspective) {
        Vector3 e = transform().LocalEulerAngles();
        // With W = 2, range 1 and an X angle of 30 degrees, tx = 0.05 * 2 * 0.5 = 0.05. The sine
        // makes 330 degrees act as -30, so wrapped Euler angles need no special handling.
        tx = m_PerspectiveRange * 0.05f * W * std::sin(e.x * engine::Mathf::Deg2Rad);
        ty = m_PerspectiveRange * 0.05f * H * std::sin(e.y * engine::Mathf::Deg2Rad);
    }
    // Right-top, right-bottom, left-bottom, left-top; the tilt moves the first and third by
    // (-tx, +ty) and the others by (+tx, -ty).
    const float xs[4] = {W * (1 - px), W * (1 - px), -W * px, -W * px};
    const float ys[4] = {H * (1 - py), -H * py, -H * py, H * (1 - py)};
    const float tilt[4] = {-1, 1, -1, 1};
    std::vector<Vector3> v(4);
    for (int i = 0; i < 4; ++i) {
        float X = xs[i], Y = ys[i];
        // Y / H is the height from the pivot as a fraction, so the pivot point stays put. With W =
        // 2, H = 1, a centred pivot and sx = 0.5, the top edge moves by +0.5 and the bottom by
        // -0.5. The zero tests prevent a division by zero when there is no sprite and size() is
        // (0, 0).
        float x = X + (H != 0 ? sx * W * (Y / H) : 0);
        // Uses the unsheared X, so the two shears do not compound.
        float y = Y + (W != 0 ? sy * H * (X / W) : 0);
        v[size_t(i)] = Vector3(x + tilt[i] * tx, y - tilt[i] * ty, 0);
    }
    m_Mesh->SetVertices(std::move(v));
    m_Mesh->RecalculateBounds();
}

void USprite::UpdateVertexColor() {
    if (!m_Mesh)
        return;
    m_Mesh->SetColors(std::vector<engine::Color>(4, m_Color));
}

} // namespace shell
