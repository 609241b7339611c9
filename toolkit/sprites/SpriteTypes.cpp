// The sprite family's types (atlas quads, masks, skewable sprites) and the masked sprite shader.
#include "engine/core/TypeInfo.h"
#include "toolkit/ToolkitTypes.h"
#include "toolkit/sprites/MaskedSpriteShader.h"
#include "toolkit/sprites/SpriteFrame.h"
#include "toolkit/sprites/SpriteMask.h"
#include "toolkit/sprites/USprite.h"

namespace shell {

void RegisterSpriteTypes() {
    engine::RegisterType<TextureFrame>();
    engine::RegisterType<TextureFrames>();
    engine::RegisterType<SpriteFrame>();
    engine::RegisterType<SpriteMask>();
    engine::RegisterType<SpriteMask2>();
    engine::RegisterType<USprite>();
    RegisterMaskedSpriteShader();
}

} // namespace shell
