// Sprite renderers.
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Draws the sprite's quad through the graphics device, mirrored about the pivot by negating x or
// y. GetWorldBounds and DrawSlot apply the same flip signs, so the bounds keep matching what is
// drawn. Both do nothing when the sprite handle yields null.
SHELL_DEFINE_TYPE(SpriteRenderer) {
    type.Field("sprite", &SpriteRenderer::sprite);
    type.Field("color", &SpriteRenderer::color);
    type.Field("flipX", &SpriteRenderer::flipX);
    type.Field("flipY", &SpriteRenderer::flipY);
}

SpriteRenderer::SpriteRenderer() {
    sharedMaterials.emplace_back(RenderSystem::Current().DefaultMaterial(BuiltinShader::SpritesDefault));
}

bool SpriteRenderer::GetWorldBounds(Bounds& out) const {
    Sprite* s = sprite.Get();
    if (!s)
        return false;
    // Mirroring moves the centre and leaves the size alone: a box from 0 to 2 has centre 1, and
    // flipped it has centre -1 and covers -2 to 0.
    Bounds local = s->GetBounds();
    local.center.x *= flipX ? -1.0f : 1.0f;
    local.center.y *= flipY ? -1.0f : 1.0f;
    out = TransformBounds(local);
    return true;
}

void SpriteRenderer::DrawSlot(GraphicsDevice& device, int, const Material& material) {
    Sprite* s = sprite.Get();
    if (!s)
        return;
    Vector2 corners[4], uvs[4];
    s->GetQuad(corners, uvs);
    Vector3 positions[4];
    Color colors[4];
    // Positions are negated while the texture coordinates stay put, which is what mirrors the
    // image. A single flip also reverses the triangles' winding.
    for (int i = 0; i < 4; ++i) {
        positions[i] =
            Vector3(corners[i].x * (flipX ? -1.0f : 1.0f), corners[i].y * (flipY ? -1.0f : 1.0f), 0);
        colors[i] = color;
    }
    static const int indices[6] = {0, 1, 2, 2, 3, 0};
    GeometryView view;
    view.positions = positions;
    view.vertexCount = 4;
    view.uvs = uvs;
    view.colors = colors;
    view.indices = indices;
    view.indexCount = 6;
    device.Draw(view, transform().LocalToWorldMatrix(), material, BlockOrNull(), s->GetTexture());
}

} // namespace engine
