// Sprites.
#include "engine/render/Sprite.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/Texture2D.h"

#include <cmath>

namespace engine {

// Cuts a rectangle out of a texture and turns it into a quad in world units around a pivot. Create
// checks its arguments and converts the pivot from a fraction to pixels, while the constructor
// takes pixels and checks nothing. GetQuad works out corners and texture coordinates afresh on
// each call, and Vertices and Uv are copies of its two halves.
SHELL_DEFINE_TYPE(Sprite) {}

Sprite::Sprite(Texture2D* texture, Rect rect, Vector2 pivotPixels, float pixelsPerUnit, uint32_t extrude,
               SpriteMeshType meshType, Vector4 border)
    : m_texture(texture), m_rect(rect), m_pivot(pivotPixels), m_pixelsPerUnit(pixelsPerUnit),
      m_extrude(extrude), m_meshType(meshType), m_border(border) {}

Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude,
                       SpriteMeshType meshType, Vector4 border) {
    if (!texture) {
        Log::Error("Sprite.Create: no texture.");
        return nullptr;
    }
    const float slack = 0.001f;
    // The negated comparisons also turn down NaN sizes, which a plain "<= 0" would let through.
    // The slack forgives rounding in computed rectangles: x + width of 256.0005 still fits a
    // texture 256 wide.
    if (!(rect.width > 0) || !(rect.height > 0) || !std::isfinite(rect.x) || !std::isfinite(rect.y) ||
        rect.x < -slack || rect.y < -slack || rect.x + rect.width > float(texture->Width()) + slack ||
        rect.y + rect.height > float(texture->Height()) + slack) {
        Log::Error("Sprite.Create: the rectangle (" + std::to_string(rect.x) + ", " + std::to_string(rect.y) +
                   ", " + std::to_string(rect.width) + ", " + std::to_string(rect.height) +
                   ") lies outside the texture '" + texture->Name() + "' (" +
                   std::to_string(texture->Width()) + "x" + std::to_string(texture->Height()) + ").");
        return nullptr;
    }
    if (!(pixelsPerUnit > 0)) {
        Log::Error("Sprite.Create: pixels per unit must be positive.");
        return nullptr;
    }
    // The pivot is stored in pixels: (0.5, 0.5) on a 64x32 rectangle becomes (32, 16).
    return World::Current().Create<Sprite>(texture, rect,
                                           Vector2(pivot.x * rect.width, pivot.y * rect.height),
                                           pixelsPerUnit, extrude, meshType, border);
}

Texture2D* Sprite::GetTexture() const {
    return m_texture.Get();
}

Bounds Sprite::GetBounds() const {
    Bounds b;
    // The pivot is the local origin, so the minimum lies at minus the pivot. With 64x32 pixels,
    // pivot (32, 16) and 100 pixels per unit, x runs from -0.32 to 0.32 and y from -0.16 to 0.16.
    Vector2 mn(-m_pivot.x / m_pixelsPerUnit, -m_pivot.y / m_pixelsPerUnit);
    Vector2 mx((m_rect.width - m_pivot.x) / m_pixelsPerUnit, (m_rect.height - m_pivot.y) / m_pixelsPerUnit);
    b.SetMinMax(Vector3(mn.x, mn.y, 0), Vector3(mx.x, mx.y, 0));
    return b;
}

void Sprite::GetQuad(Vector2 vertices[4], Vector2 uv[4]) const {
    float x0 = -m_pivot.x / m_pixelsPerUnit, y0 = -m_pivot.y / m_pixelsPerUnit;
    float x1 = (m_rect.width - m_pivot.x) / m_pixelsPerUnit,
          y1 = (m_rect.height - m_pivot.y) / m_pixelsPerUnit;
    vertices[0] = {x0, y0}, vertices[1] = {x0, y1}, vertices[2] = {x1, y1}, vertices[3] = {x1, y0};
    Texture2D* t = GetTexture();
    // Without a texture the divisor is 1, so the coordinates come out in pixels instead of
    // dividing by a missing size.
    float w = t ? float(t->Width()) : 1.0f, h = t ? float(t->Height()) : 1.0f;
    float u0 = m_rect.x / w, v0 = m_rect.y / h, u1 = (m_rect.x + m_rect.width) / w,
          v1 = (m_rect.y + m_rect.height) / h;
    uv[0] = {u0, v0}, uv[1] = {u0, v1}, uv[2] = {u1, v1}, uv[3] = {u1, v0};
}

std::vector<Vector2> Sprite::Vertices() const {
    Vector2 v[4], uv[4];
    GetQuad(v, uv);
    return {v, v + 4};
}

std::vector<Vector2> Sprite::Uv() const {
    Vector2 v[4], uv[4];
    GetQuad(v, uv);
    return {uv, uv + 4};
}

} // namespace engine
