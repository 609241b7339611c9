// Atlas frame records.
#include "toolkit/sprites/TextureFrame.h"

#include "engine/core/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace shell {

SHELL_DEFINE_TYPE(TextureFrame) {
    type.Field("name", &TextureFrame::name).Field("texture", &TextureFrame::texture);
    type.Field("rect", &TextureFrame::rect).Field("frameSize", &TextureFrame::frameSize);
    type.Field("material", &TextureFrame::material).Field("uiMaterial", &TextureFrame::uiMaterial);
    type.Field("atlasTextureSize", &TextureFrame::atlasTextureSize)
        .Field("isRotated", &TextureFrame::isRotated);
}

SHELL_DEFINE_TYPE(TextureFrames) {
    type.Field("frames", &TextureFrames::frames).Field("materials", &TextureFrames::materials);
}

// Half the size difference compares the two centres, and the frame's own offset then shifts the
// result, with opposite signs in x and y. A 40 by 20 rect with frameSize (5, 3, 60, 30) gives x =
// -10 - 5 = -15 and y = 3 + 5 = 8.
engine::Vector3 TextureFrame::frameOffset() const {
    return {(rect.width - frameSize.width) * 0.5f - frameSize.x,
            frameSize.y + (frameSize.height - rect.height) * 0.5f, 0};
}

// A linear scan with exact comparison; an empty frameName finds nothing. The atlas's handle still
// holds the returned frame.
TextureFrame* TextureFrames::GetTextureFrame(std::string_view frameName) const {
    for (const auto& frame : frames)
        if (frame && !frame->name.empty() && frame->name == frameName)
            return frame.Get();
    return nullptr;
}

} // namespace shell
