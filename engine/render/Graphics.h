// Drawing outside the scene's renderers, into the active target of the current world: meshes and raw
// geometry with a material, textures into rectangles through the current matrices, and blits from
// one texture to a render target (or the screen). This is what canvases, particles and painters
// draw with. Main thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/DrawPipeline.h"

namespace engine {

class Material;
class MaterialPropertyBlock;
class Mesh;
class RenderTexture;
class Texture;

class Graphics {
public:
    // With the current projection and model-view matrices; submesh -1 draws them all.
    static void DrawMeshNow(const Mesh& mesh, const Matrix4x4& objectToWorld, const Material& material,
                            int submesh = -1, const MaterialPropertyBlock* block = nullptr);
    // Raw geometry; mainTexture (when given) replaces the material's "_MainTex".
    static void DrawGeometry(const GeometryView& geometry, const Matrix4x4& objectToWorld,
                             const Material& material, Texture* mainTexture = nullptr,
                             const MaterialPropertyBlock* block = nullptr);
    // The texture stretched over the rectangle, in the coordinates of the current matrices (with a
    // pixel projection whose top is 0, the rectangle's y is its top edge and the image is upright),
    // through the material (default: "Unlit/Transparent"), never culled.
    static void DrawTexture(Rect rect, Texture* texture, const Material* material = nullptr);
    static void DrawTexture(Rect rect, Texture* texture, Rect sourceRect, const Material* material = nullptr);
    // Draws source over the whole destination (null: the screen) through the material (default: a
    // plain copy), which then stays the active target. The matrices are kept.
    static void Blit(Texture* source, RenderTexture* destination, const Material* material = nullptr);
    static void SetRenderTarget(RenderTexture* target);
};

} // namespace engine
