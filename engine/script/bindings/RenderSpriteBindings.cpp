// Engine.Sprite, Engine.SpriteMeshType and Engine.SpriteRenderer: sprites made from a rectangle of
// a texture (owned by the current world until destroyed) and what they report of themselves. The
// sprite renderer's sprite, colour and flips are reflected fields. Main thread.
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/RenderBindings.h"

#include <cstdint>

namespace engine::script {

void OpenRenderSpriteBindings(Bindings& bindings) {
    bindings.Enum<SpriteMeshType>("Engine", "SpriteMeshType",
                                  {{"FullRect", SpriteMeshType::FullRect}, {"Tight", SpriteMeshType::Tight}});

    bindings.Class<Sprite>("Engine")
        .StaticMethod(
            "Create", [](Texture2D* t, Rect r, Vector2 pivot) { return Sprite::Create(t, r, pivot); },
            [](Texture2D* t, Rect r, Vector2 pivot, float ppu) { return Sprite::Create(t, r, pivot, ppu); },
            [](Texture2D* t, Rect r, Vector2 pivot, float ppu, uint32_t extrude) {
                return Sprite::Create(t, r, pivot, ppu, extrude);
            },
            [](Texture2D* t, Rect r, Vector2 pivot, float ppu, uint32_t extrude, SpriteMeshType mesh) {
                return Sprite::Create(t, r, pivot, ppu, extrude, mesh);
            },
            [](Texture2D* t, Rect r, Vector2 pivot, float ppu, uint32_t extrude, SpriteMeshType mesh,
               Vector4 border) { return Sprite::Create(t, r, pivot, ppu, extrude, mesh, border); })
        .Property("texture", &Sprite::GetTexture)
        .Property("rect", &Sprite::GetRect)
        .Property("textureRect", &Sprite::TextureRect)
        .Property("pivot", &Sprite::Pivot)
        .Property("pixelsPerUnit", &Sprite::PixelsPerUnit)
        .Property("border", &Sprite::Border)
        .Property("bounds", &Sprite::GetBounds)
        .Property("vertices", &Sprite::Vertices)
        .Property("uv", &Sprite::Uv)
        .Property("triangles", &Sprite::Triangles);

    bindings.Class<SpriteRenderer>("Engine");
}

} // namespace engine::script
