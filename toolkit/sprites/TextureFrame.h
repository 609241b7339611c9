// Atlas records for sprite quads: TextureFrame (one frame of a texture atlas: its rectangle, its
// placement inside the untrimmed source image, rotation, and materials) and TextureFrames (an
// atlas's frames and materials, looked up by name). Plain records that scenes and scripts create
// and fill; main thread.
#pragma once

#include "engine/core/Object.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Material;
class Texture;
} // namespace engine

namespace shell {

class TextureFrame final : public engine::Object {
    SHELL_OBJECT(TextureFrame, engine::Object)
public:
    std::string name;
    engine::Handle<engine::Texture> texture;
    engine::Rect rect;      // atlas pixels, y from the top edge
    engine::Rect frameSize; // x, y offsets and the source width and height, pixels
    engine::Handle<engine::Material> material;
    engine::Handle<engine::Material> uiMaterial;
    engine::Vector2 atlasTextureSize;
    bool isRotated = false;

    // Where the trimmed frame lies relative to the untrimmed image's centre line, pixels.
    engine::Vector3 frameOffset() const;
};

class TextureFrames final : public engine::Object {
    SHELL_OBJECT(TextureFrames, engine::Object)
public:
    std::vector<engine::Handle<TextureFrame>> frames;
    std::vector<engine::Handle<engine::Material>> materials;

    // The first frame of that name in array order (frames without a name are skipped), or null.
    TextureFrame* GetTextureFrame(std::string_view frameName) const;
};

} // namespace shell
