// A sprite: a rectangle of a texture with a pivot, drawn at a number of texture pixels per world unit
// (100 by default). Its geometry is the rectangle as a quad. Main thread.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <vector>

namespace engine {

class Texture2D;

enum class SpriteMeshType : int { FullRect = 0, Tight = 1 };

class Sprite final : public Object {
    SHELL_OBJECT(Sprite, Object)
public:
    // pivot in pixels from the rectangle's bottom-left corner.
    Sprite(Texture2D* texture, Rect rect, Vector2 pivotPixels, float pixelsPerUnit, uint32_t extrude,
           SpriteMeshType meshType, Vector4 border);

    // A world-owned sprite. rect is in texture pixels (from the bottom-left) and must lie inside the
    // texture; pivot is a fraction of the rectangle. Null (with a logged error) for bad arguments.
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100.0f,
                          uint32_t extrude = 0, SpriteMeshType meshType = SpriteMeshType::Tight,
                          Vector4 border = {});

    Texture2D* GetTexture() const;
    Rect GetRect() const { return m_rect; }
    Rect TextureRect() const { return m_rect; }
    Vector2 Pivot() const { return m_pivot; } // pixels
    float PixelsPerUnit() const { return m_pixelsPerUnit; }
    uint32_t Extrude() const { return m_extrude; }
    SpriteMeshType MeshType() const { return m_meshType; }
    Vector4 Border() const { return m_border; }
    // Local bounds in world units (z extent 0).
    Bounds GetBounds() const;

    // The quad: vertices in world units around the pivot (bottom-left, top-left, top-right,
    // bottom-right), their texture coordinates, and triangles 0 1 2, 2 3 0.
    void GetQuad(Vector2 vertices[4], Vector2 uv[4]) const;
    std::vector<Vector2> Vertices() const;
    std::vector<Vector2> Uv() const;
    std::vector<int> Triangles() const { return {0, 1, 2, 2, 3, 0}; }

private:
    Handle<Texture2D> m_texture;
    Rect m_rect;
    Vector2 m_pivot;
    float m_pixelsPerUnit;
    uint32_t m_extrude;
    SpriteMeshType m_meshType;
    Vector4 m_border;
};

} // namespace engine
